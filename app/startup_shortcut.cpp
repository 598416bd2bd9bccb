#include "app/startup_shortcut.h"

#include <knownfolders.h>
#include <objbase.h>

#include <cwchar>

namespace hud {

ShellLinkScope::ShellLinkScope() {
    initResult = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(initResult) && initResult != RPC_E_CHANGED_MODE) return;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        link = nullptr;
    if (link && FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) file = nullptr;
}

ShellLinkScope::~ShellLinkScope() {
    if (file) file->Release();
    if (link) link->Release();
    if (SUCCEEDED(initResult)) CoUninitialize();
}

ShortcutState StartupShortcut::inspect(ShellLinkScope& scope, const wchar_t* description) const {
    if (!scope.link || !scope.file || path.empty() || target.empty()) return kShortcutForeign;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? kShortcutAbsent : kShortcutForeign;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return kShortcutForeign;
    if (FAILED(scope.file->Load(path.c_str(), STGM_READ))) return kShortcutForeign;
    wchar_t text[128] = {};
    if (FAILED(scope.link->GetArguments(text, 128)) || wcscmp(text, kStartupArguments) != 0) return kShortcutForeign;
    text[0] = 0;
    if (FAILED(scope.link->GetDescription(text, 128)) || wcscmp(text, description) != 0) return kShortcutForeign;
    wchar_t linked[MAX_PATH] = {};
    if (FAILED(scope.link->GetPath(linked, MAX_PATH, nullptr, SLGP_RAWPATH)) || !linked[0]) return kShortcutForeign;
    return _wcsicmp(linked, target.c_str()) == 0 ? kShortcutOurs : kShortcutElsewhere;
}

bool StartupShortcut::isEnabled() const {
    if (path.empty()) return false;
    ShellLinkScope scope;
    return inspect(scope, kShortcutDescription) == kShortcutOurs;
}

bool StartupShortcut::setEnabled(bool enable) const {
    ShortcutState state;
    {
        ShellLinkScope scope;
        state = inspect(scope, kShortcutDescription);
    }
    if (state == kShortcutForeign) return false;
    if (!enable) {
        if (state == kShortcutAbsent) return true;
        if (state == kShortcutOurs) return DeleteFileW(path.c_str()) != FALSE;
        return false;  // another copy's shortcut stays
    }
    if (state == kShortcutOurs) return true;
    ShellLinkScope scope;
    if (!scope.link || !scope.file) return false;
    const size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash);
    return SUCCEEDED(scope.link->SetPath(target.c_str())) &&
           SUCCEEDED(scope.link->SetWorkingDirectory(folder.c_str())) &&
           SUCCEEDED(scope.link->SetArguments(kStartupArguments)) &&
           SUCCEEDED(scope.link->SetDescription(kShortcutDescription)) &&
           SUCCEEDED(scope.file->Save(path.c_str(), TRUE));
}

StartupShortcutPaths startupShortcutPaths(const std::wstring& startupFolder, const std::wstring& executablePath) {
    StartupShortcutPaths paths;
    if (startupFolder.empty() || executablePath.empty()) return paths;
    paths.current = {startupFolder + L"\\Vantorel.lnk", executablePath};
    const size_t slash = executablePath.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : executablePath.substr(0, slash + 1);
    paths.former = {startupFolder + L"\\Tarsenne HUD.lnk", folder + L"TarsenneHUD.exe"};
    return paths;
}

StartupShortcut locateStartupShortcut() {
    wchar_t executable[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, executable, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    PWSTR folder = nullptr;
    std::wstring startup;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &folder)) && folder) startup = folder;
    CoTaskMemFree(folder);
    StartupShortcutPaths paths = startupShortcutPaths(startup, executable);
    if (!paths.former.path.empty() && GetFileAttributesW(paths.former.path.c_str()) != INVALID_FILE_ATTRIBUTES)
        migrateLegacyShortcut(paths.current, paths.former);
    return paths.current;
}

bool migrateLegacyShortcut(const StartupShortcut& current, const StartupShortcut& former) {
    {
        ShellLinkScope scope;
        if (former.inspect(scope, kFormerShortcutDescription) != kShortcutOurs) return false;
        if (current.inspect(scope, kShortcutDescription) != kShortcutAbsent) return false;
    }
    if (!current.setEnabled(true)) return false;
    if (DeleteFileW(former.path.c_str())) return true;
    current.setEnabled(false);  // keep a single shortcut
    return false;
}

}  // namespace hud
