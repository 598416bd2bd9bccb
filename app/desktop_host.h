#pragma once
#include <windows.h>

namespace hud {

// The desktop's icon layer: the window that becomes the windshield's parent (Progman or a
// WorkerW), the icon view (SHELLDLL_DefView) and the WorkerW layer. All null when none.
struct DesktopHost {
    HWND host = nullptr;
    HWND iconView = nullptr;
    HWND workerW = nullptr;

    bool empty() const { return host == nullptr; }
    bool isValid() const { return host && IsWindow(host) && IsWindow(iconView) && IsWindow(workerW); }
};

DesktopHost findDesktopHostUnder(HWND shell);
// Searches under the shell window (class "Progman"); with `allowSpawn`, asks the shell once to
// create its WorkerW layer when the first search finds nothing.
DesktopHost findDesktopHost(bool allowSpawn);

}  // namespace hud
