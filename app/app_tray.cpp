#include "app/app.h"

#include "app/about_text.h"
#include "app/shell_ids.h"
#include "app/tray_menu.h"
#include "core/aprs_report.h"
#include "core/clock.h"
#include "core/panel_board.h"
#include "core/panel_rebuild.h"
#include "core/translation.h"
#include "feeds/aprs_clients.h"
#include "feeds/web_client.h"
#include "resources/resource_ids.h"

namespace hud {
namespace {

std::string resourceBytes(int id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = info ? LoadResource(module, info) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, info));
}

// Edit controls break lines only at CR LF.
std::wstring withCrLf(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
        out += text[i];
    }
    return out;
}

void appendItems(HMENU menu, const std::vector<TrayMenuItem>& items) {
    for (const TrayMenuItem& item : items) {
        if (item.separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (!item.items.empty()) {
            HMENU sub = CreatePopupMenu();
            if (!sub) continue;
            appendItems(sub, item.items);
            if (!AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.caption.c_str())) DestroyMenu(sub);
        } else {
            UINT flags = MF_STRING | (item.checked ? MF_CHECKED : 0u) | (item.grayed ? MF_GRAYED : 0u);
            AppendMenuW(menu, flags, item.id, item.caption.c_str());
            if (item.isDefault) SetMenuDefaultItem(menu, item.id, FALSE);
        }
    }
}

}  // namespace

std::wstring fetchStationPackets(std::wstring station) { return fetchAprsRawPackets(station, defaultFetch); }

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
    iconV4 = false;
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
    appendItems(menu, buildTrayMenu(TrayMenuState{&config, &model, hidden, behindIconsFailed}));
    POINT cursor{};
    GetCursorPos(&cursor);
    SetForegroundWindow(trayWindow);
    UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, trayWindow, nullptr));
    PostMessageW(trayWindow, WM_NULL, 0, 0);
    DestroyMenu(menu);
    runTrayCommand(command);
}

void App::applyTrayChange() {
    applySettings();
    if (settings.isOpen()) settings.buildPage();
}

void App::runTrayCommand(UINT command) {
    const uint64_t now = tick();
    switch (command) {
        case kCmdNone: return;
        case kCmdSettings: PostMessageW(trayWindow, kMsgTrayAction, kTrayActionSettings, 0); return;
        case kCmdHold:
            model.board.hold = !model.board.hold;
            model.board.scheduleTimers(now);
            render();
            return;
        case kCmdNext: refresh(false, true); return;
        case kCmdShowHide:
            if (hidden) {
                showHud();
            } else {
                hideHud();
            }
            return;
        case kCmdClickThrough:
            config.clickThrough = !config.clickThrough;
            applyTrayChange();
            return;
        case kCmdQuit:
            if (trayWindow) DestroyWindow(trayWindow);
            return;
        case kCmdAbout: showAbout(); return;
        case kCmdBehindIcons:
            toggleBehindIcons(config, behindIconsFailed);
            behindIconsFailed = false;
            nextHostSearch = 0;
            applyTrayChange();
            return;
        default: break;
    }

    const Metric page = pageJumpReading(command);
    if (page != kNoMetric) {
        if (!config.isEnabled(page)) return;
        instruments.focus = kNoMetric;
        if (hidden) showHud();
        switch (page) {
            case kSystemInfo: focusSystemInfo(model, now); break;
            case kWeeklyForecast: focusWeeklyForecast(model, now); break;
            case kFlightGrid: focusAircraft(model, now); break;
            case kSatelliteGrid: focusSatellites(model, now); break;
            default: focusVessels(model, now); break;
        }
        rebuildPanels(model, effectiveConfig(config), now);
        if (page == kFlightGrid || page == kSatelliteGrid || page == kMarineTraffic) pollFeeds(false);
        render({.crossFade = true});
        return;
    }
    if (command >= kCmdCornerFirst && command < kCmdCornerFirst + 4) {
        config.corner = static_cast<int>(command - kCmdCornerFirst);
        applyTrayChange();
    } else if (command >= kCmdModeFirst && command < kCmdModeFirst + kReadingModeCount) {
        config.selectMode(static_cast<int>(command - kCmdModeFirst));
        applyTrayChange();
    } else if (command >= kCmdReadingBase + kFirstCatalogueMetric &&
               command <= kCmdReadingBase + kLastCatalogueMetric) {
        showReading(static_cast<Metric>(command - kCmdReadingBase));
    } else if (command >= kCmdPacketFirst) {
        auto found = model.instruments.find(kAprsTraffic);
        const size_t index = command - kCmdPacketFirst;
        if (found != model.instruments.end() && index < found->second.entries.size()) {
            const ReadingEntry entry = found->second.entries[index];
            showAprsPackets(entry);
        } else {
            applyTrayChange();
        }
    }
}

void App::showAbout() {
    AboutResources resources;
    resources.jsonLicense = resourceBytes(IDR_LICENSE_JSON);
    resources.astronomyLicense = resourceBytes(IDR_LICENSE_ASTRONOMY);
    resources.skyLicense = resourceBytes(IDR_LICENSE_SKY);
    resources.dataAttribution = resourceBytes(IDR_DATA_ATTRIBUTION);
    const std::wstring text = aboutText(HUD_VERSION_TEXT, resources);
    aboutBox(settings.window, translate(config, L"About Vantorel"), text);
}

void App::showAprsPackets(const ReadingEntry& entry) {
    if (!entry.report || !config.isEnabled(kAprsTraffic)) return;
    if (!packetsDialog) {
        packetsDialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PACKETS), trayWindow,
                                           aprsDialogProc, reinterpret_cast<LPARAM>(this));
        if (!packetsDialog) return;
    }
    std::wstring title = translateToString(config, L"APRS packets");
    title += L"  /  ";
    title += entry.title;
    SetWindowTextW(packetsDialog, title.c_str());

    const AprsReport& report = *entry.report;
    std::wstring header = entry.title + L"    " + formatClock(config, entry.time, true) + L"  ";
    header += config.useUtc ? std::wstring(L"UTC") : translateToString(config, L"LOCAL");
    header += L"\r\n";
    if (!report.text.empty()) {
        header += L"\r\n";
        header += translate(config, report.label.c_str());
        header += L"\r\n";
        header += withCrLf(report.text);
        header += L"\r\n";
    }
    header += L"\r\n";
    packetsStation.clear();

    std::wstring body;
    if (report.source == 0) {
        header += L"APRS World  /  ";
        header += translate(config, L"APRS packets");
        header += L"\r\n\r\n";
        packetsStation = entry.title;
        body = header + translate(config, L"Updating…");
    } else {
        body = header;
        if (!report.packet.empty())
            body += withCrLf(report.packet);
        else if (report.text.empty())
            body += translate(config, L"No reports");
    }
    packetsHeader = header;

    SetDlgItemTextW(packetsDialog, IDC_PACKETS_TEXT, body.c_str());
    ShowWindow(packetsDialog, SW_SHOWNORMAL);
    SetForegroundWindow(packetsDialog);
    SendDlgItemMessageW(packetsDialog, IDC_PACKETS_TEXT, EM_SETSEL, 0, 0);
    pollPackets();
}

void App::pollPackets() {
    if (isReady(packetsTask)) {
        const std::wstring text = takeResult(packetsTask);
        if (packetsDialog && !packetsStation.empty() && packetsInFlight == packetsStation) {
            std::wstring body = packetsHeader;
            body += text.empty() ? std::wstring(translate(config, L"No reports")) : withCrLf(text);
            SetDlgItemTextW(packetsDialog, IDC_PACKETS_TEXT, body.c_str());
            packetsStation.clear();
        }
        packetsInFlight.clear();
    }
    if (packetsDialog && !packetsStation.empty() && !packetsTask.valid()) {
        packetsInFlight = packetsStation;
        try {
            packetsTask = std::async(std::launch::async, fetchers.packets, packetsStation);
        } catch (...) {
            packetsInFlight.clear();
        }
    }
}

INT_PTR CALLBACK App::aprsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        return TRUE;
    }
    auto* app = reinterpret_cast<App*>(GetWindowLongPtrW(window, DWLP_USER));
    switch (message) {
        case WM_CLOSE: DestroyWindow(window); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                DestroyWindow(window);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            if (app && app->packetsDialog == window) {
                app->packetsDialog = nullptr;
                app->packetsStation.clear();
                app->packetsHeader.clear();
                app->packetsInFlight.clear();
            }
            return FALSE;
    }
    return FALSE;
}

}  // namespace hud
