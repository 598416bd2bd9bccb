#include "app/desktop_host.h"

#include <cwchar>

namespace hud {
namespace {

bool hasClass(HWND window, const wchar_t* name) {
    wchar_t className[32] = {};
    return GetClassNameW(window, className, 32) > 0 && wcscmp(className, name) == 0;
}

DWORD processOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

// The next window of a class after `after` (or the first child when null) among the children of
// `parent` (top-level windows when null), in window order. Walked with GetWindow, which behaves
// the same everywhere (FindWindowExW with a start window misses siblings under Wine).
HWND nextWindowOfClass(HWND parent, HWND after, const wchar_t* className) {
    HWND window = after ? GetWindow(after, GW_HWNDNEXT) : GetWindow(parent ? parent : GetDesktopWindow(), GW_CHILD);
    for (; window; window = GetWindow(window, GW_HWNDNEXT))
        if (hasClass(window, className)) return window;
    return nullptr;
}

}  // namespace

DesktopHost findDesktopHostUnder(HWND shell) {
    if (!shell) return {};
    HWND iconView = nextWindowOfClass(shell, nullptr, L"SHELLDLL_DefView");
    if (iconView && (GetWindowLongPtrW(iconView, GWL_EXSTYLE) & WS_EX_LAYERED)) {
        if (HWND workerW = nextWindowOfClass(shell, iconView, L"WorkerW")) return {shell, iconView, workerW};
    }
    DWORD shellProcess = processOf(shell);
    if (shellProcess == 0) return {};
    for (HWND worker = nextWindowOfClass(nullptr, nullptr, L"WorkerW"); worker;
         worker = nextWindowOfClass(nullptr, worker, L"WorkerW")) {
        if (processOf(worker) != shellProcess || !IsWindowVisible(worker)) continue;
        HWND view = nextWindowOfClass(worker, nullptr, L"SHELLDLL_DefView");
        if (!view) continue;
        HWND next = nextWindowOfClass(nullptr, worker, L"WorkerW");
        if (next && IsWindowVisible(next) && processOf(next) == shellProcess) return {next, view, next};
    }
    return {};
}

DesktopHost findDesktopHost(bool allowSpawn) {
    HWND shell = GetShellWindow();
    if (!shell || !hasClass(shell, L"Progman")) return {};
    DesktopHost host = findDesktopHostUnder(shell);
    if (!host.empty() || !allowSpawn) return host;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(shell, 0x052C, 0xD, 1, SMTO_ABORTIFHUNG | SMTO_BLOCK, 750, &result);
    return findDesktopHostUnder(shell);
}

}  // namespace hud
