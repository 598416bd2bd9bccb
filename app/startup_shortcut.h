#pragma once
// The Run-at-startup shortcut "Vantorel.lnk" in the user's Startup folder. Only a shortcut recognised as
// ours (arguments "--startup" and our description) is ever rewritten or deleted.
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace hud {

// One shell-link operation's COM scope (single-threaded apartment).
struct ShellLinkScope {
    ShellLinkScope();
    ~ShellLinkScope();
    ShellLinkScope(const ShellLinkScope&) = delete;
    ShellLinkScope& operator=(const ShellLinkScope&) = delete;

    HRESULT initResult = E_FAIL;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
};

// What a shortcut file is, for a description.
enum ShortcutState : int {
    kShortcutAbsent = 0,     // no file
    kShortcutOurs = 1,       // ours, with this target
    kShortcutElsewhere = 2,  // ours, for another copy of the program
    kShortcutForeign = 3,    // anything else, or it cannot be read
};

struct StartupShortcut {
    std::wstring path;    // the shortcut file
    std::wstring target;  // the executable it should start

    ShortcutState inspect(ShellLinkScope& scope, const wchar_t* description) const;
    bool isEnabled() const;
    bool setEnabled(bool enable) const;
};

// The current and the former shortcut for a Startup folder and an executable path; both empty when
// either path is empty.
struct StartupShortcutPaths {
    StartupShortcut current;
    StartupShortcut former;
};
StartupShortcutPaths startupShortcutPaths(const std::wstring& startupFolder, const std::wstring& executablePath);

// The current shortcut's paths; moves a former one over first when it exists.
StartupShortcut locateStartupShortcut();

// Replaces the former program's shortcut with the current one when the former is ours and no current
// shortcut exists; true only when both the creation and the deletion succeeded.
bool migrateLegacyShortcut(const StartupShortcut& current, const StartupShortcut& former);

constexpr wchar_t kStartupArguments[] = L"--startup";
constexpr wchar_t kShortcutDescription[] = L"Vantorel";
constexpr wchar_t kFormerShortcutDescription[] = L"Tarsenne HUD";

}  // namespace hud
