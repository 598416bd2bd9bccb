#include "app/app.h"
#include "app/shell_ids.h"
#include "core/panel_board.h"
#include "core/translation.h"
#include "resources/resource_ids.h"

namespace hud {
namespace {

enum TrayCommand : UINT { kCmdSettings = 1, kCmdHold = 2, kCmdNext = 3, kCmdShowHide = 4, kCmdQuit = 6 };

}  // namespace

bool App::addTrayIcon() {
    trayIcon = NOTIFYICONDATAW{};
    trayIcon.cbSize = sizeof(trayIcon);
    trayIcon.hWnd = trayWindow;
    trayIcon.uID = 1;
    trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    trayIcon.uCallbackMessage = kMsgTrayIcon;
    trayIcon.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_VANTOREL));
    if (!trayIcon.hIcon) trayIcon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    updateTrayTip();
    iconAdded = Shell_NotifyIconW(NIM_ADD, &trayIcon) != FALSE;
    if (iconAdded) {
        trayIcon.uVersion = NOTIFYICON_VERSION_4;
        iconV4 = Shell_NotifyIconW(NIM_SETVERSION, &trayIcon) != FALSE;
    }
    return iconAdded;
}

void App::updateTrayTip() {
    const wchar_t* tip = translate(config, L"Vantorel  ·  Right-click for Settings");
    if (wcsncmp(trayIcon.szTip, tip, std::size(trayIcon.szTip) - 1) == 0) return;
    lstrcpynW(trayIcon.szTip, tip, static_cast<int>(std::size(trayIcon.szTip)));
    if (iconAdded) Shell_NotifyIconW(NIM_MODIFY, &trayIcon);
}

void App::showTrayMenu() {
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuW(menu, MF_STRING, kCmdSettings, translate(config, L"&Settings…"));
    SetMenuDefaultItem(menu, kCmdSettings, FALSE);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kCmdHold, translate(config, model.board.hold ? L"&Resume shuffle" : L"&Hold layout"));
    AppendMenuW(menu, MF_STRING, kCmdNext, translate(config, L"&Next reading"));
    AppendMenuW(menu, MF_STRING, kCmdShowHide, translate(config, hidden ? L"S&how HUD" : L"H&ide HUD"));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kCmdQuit, translate(config, L"&Quit"));
    POINT cursor{};
    GetCursorPos(&cursor);
    SetForegroundWindow(trayWindow);
    UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, trayWindow, nullptr));
    PostMessageW(trayWindow, WM_NULL, 0, 0);
    DestroyMenu(menu);
    switch (command) {
        case kCmdSettings: settings.open(trayWindow, &config, true); break;
        case kCmdHold:
            model.board.hold = !model.board.hold;
            model.board.scheduleTimers(GetTickCount64());
            break;
        case kCmdNext: refresh(false, true); break;
        case kCmdShowHide:
            if (hidden) showHud();
            else hideHud();
            break;
        case kCmdQuit: DestroyWindow(trayWindow); break;
        default: break;
    }
}

void App::pollPackets() {}

}  // namespace hud
