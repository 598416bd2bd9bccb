#include "app/single_instance.h"

#include "app/shell_ids.h"

namespace hud {

std::wstring processImagePath(DWORD processId) {
    std::wstring path;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return path;
    wchar_t buffer[MAX_PATH * 4];
    DWORD size = static_cast<DWORD>(std::size(buffer));
    if (QueryFullProcessImageNameW(process, 0, buffer, &size)) path.assign(buffer, size);
    CloseHandle(process);
    return path;
}

int quitRunningInstance(DWORD timeoutMs) {
    HWND window = FindWindowW(kTrayClassName, kTrayWindowTitle);
    if (!window) return 0;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return 1;
    int result = 1;
    wchar_t buffer[MAX_PATH * 4];
    DWORD size = static_cast<DWORD>(std::size(buffer));
    std::wstring self = processImagePath(GetCurrentProcessId());
    if (QueryFullProcessImageNameW(process, 0, buffer, &size) && !self.empty() &&
        CompareStringOrdinal(buffer, static_cast<int>(size), self.c_str(), static_cast<int>(self.size()), TRUE) ==
            CSTR_EQUAL) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0) result = 0;
    }
    CloseHandle(process);
    return result;
}

InstanceMutex::InstanceMutex() {
    handle_ = CreateMutexW(nullptr, FALSE, kMutexName);
    alreadyRunning_ = handle_ && GetLastError() == ERROR_ALREADY_EXISTS;
}

InstanceMutex::~InstanceMutex() {
    if (handle_) CloseHandle(handle_);
}

void activateRunningInstance(bool startup) {
    HWND window = FindWindowW(kTrayClassName, nullptr);
    if (!window || startup) return;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    AllowSetForegroundWindow(processId);
    PostMessageW(window, kMsgActivate, 0, 0);
}

}  // namespace hud
