// The tray menu as data, every command's effect on the App, the About box and the packets window.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/about_box.h"
#include "app/about_text.h"
#include "app/app.h"
#include "app/shell_ids.h"
#include "app/tray_menu.h"
#include "core/aprs_report.h"
#include "core/metric.h"
#include "core/translation.h"
#include "feeds/aprs_clients.h"
#include "resources/resource_ids.h"
#include "tests/e2e/screen_capture.h"
#include "tests/support/scripted_tcp_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

namespace hud {
namespace {

const TrayMenuItem* findItem(const std::vector<TrayMenuItem>& items, UINT id) {
    for (const TrayMenuItem& item : items) {
        if (!item.items.empty()) {
            if (const TrayMenuItem* found = findItem(item.items, id)) return found;
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

const TrayMenuItem* findSubmenu(const std::vector<TrayMenuItem>& items, const std::wstring& caption) {
    for (const TrayMenuItem& item : items)
        if (!item.items.empty() && item.caption == caption) return &item;
    return nullptr;
}

// Top-level ids in order; a submenu shows as its caption's first letter + 1000, a separator as 999.
std::vector<UINT> topLevel(const std::vector<TrayMenuItem>& menu) {
    std::vector<UINT> ids;
    for (const TrayMenuItem& item : menu) ids.push_back(item.separator ? 999u : item.items.empty() ? item.id : 1000u);
    return ids;
}

ReadingEntry station(const std::wstring& title, int source, const std::wstring& packet = L"",
                     const std::wstring& text = L"") {
    ReadingEntry entry;
    entry.title = title;
    entry.time = 13'000'000'000ll;
    auto report = std::make_shared<AprsReport>();
    report->source = source;
    report->label = L"COMMENT";
    report->packet = packet;
    report->text = text;
    entry.report = report;
    return entry;
}

struct MenuFixture {
    Config config;
    Model model;
    bool hidden = false;
    bool failed = false;
    std::vector<TrayMenuItem> build() { return buildTrayMenu(TrayMenuState{&config, &model, hidden, failed}); }
};

}  // namespace

TEST(TrayMenu, OrderCaptionsAndStatesFollowTheAppState) {
    MenuFixture f;
    f.config.readings = 0;  // no page items
    f.config.instruments.reset(kAprsTraffic);
    std::vector<TrayMenuItem> menu = f.build();
    EXPECT_EQ(topLevel(menu), (std::vector<UINT>{kCmdSettings, 1000, 1000, 1000, kCmdClickThrough, kCmdBehindIcons, 999,
                                                 kCmdHold, kCmdNext, kCmdShowHide, 999, kCmdAbout, kCmdQuit}));
    EXPECT_TRUE(menu[0].isDefault);
    EXPECT_EQ(menu[0].caption, L"&Settings…");
    EXPECT_EQ(menu[1].caption, L"Operating mode");
    EXPECT_EQ(menu[2].caption, L"Instruments");
    EXPECT_EQ(menu[3].caption, L"&Corner");
    EXPECT_EQ(findItem(menu, kCmdHold)->caption, L"&Hold layout");
    EXPECT_EQ(findItem(menu, kCmdShowHide)->caption, L"H&ide HUD");
    EXPECT_EQ(findItem(menu, kCmdAbout)->caption, L"&About && credits");

    f.model.board.hold = true;
    f.hidden = true;
    f.config.corner = 3;
    f.config.operationMode = kModeRadio;
    f.config.clickThrough = false;
    menu = f.build();
    EXPECT_EQ(findItem(menu, kCmdHold)->caption, L"&Resume shuffle");
    EXPECT_EQ(findItem(menu, kCmdShowHide)->caption, L"S&how HUD");
    EXPECT_FALSE(findItem(menu, kCmdClickThrough)->checked);
    for (UINT corner = 0; corner < 4; ++corner)
        EXPECT_EQ(findItem(menu, kCmdCornerFirst + corner)->checked, corner == 3);
    ASSERT_EQ(menu[1].items.size(), 12u);
    EXPECT_EQ(menu[1].items[0].caption, L"Auto");
    EXPECT_EQ(menu[1].items[10].caption, L"Time and place");
    for (UINT mode = 0; mode < 12; ++mode) {
        EXPECT_EQ(menu[1].items[mode].id, kCmdModeFirst + mode);
        EXPECT_EQ(menu[1].items[mode].checked, mode == kModeRadio);
    }

    // Captions follow the interface language.
    f.config.language = 5;  // German
    menu = f.build();
    EXPECT_NE(findItem(menu, kCmdQuit)->caption, L"&Quit");
}

TEST(TrayMenu, BehindIconsTickTable) {
    struct Case {
        bool clickThrough, behindIcons, failed, ticked;
    };
    for (const Case& c : {Case{true, true, false, true}, Case{true, true, true, false}, Case{false, true, false, false},
                          Case{true, false, false, false}}) {
        MenuFixture f;
        f.config.clickThrough = c.clickThrough;
        f.config.behindIcons = c.behindIcons;
        f.failed = c.failed;
        EXPECT_EQ(findItem(f.build(), kCmdBehindIcons)->checked, c.ticked)
            << c.clickThrough << c.behindIcons << c.failed;
    }
}

TEST(TrayMenu, InstrumentsAreGroupedByCategoryTickedWhenShownGreyedWhenOff) {
    MenuFixture f;
    const Metric shown = kMetricCatalogue[0].id, enabledOnly = kMetricCatalogue[1].id, off = kMetricCatalogue[2].id;
    f.config.instruments.set(shown);
    f.config.instruments.set(enabledOnly);
    f.config.instruments.reset(off);
    f.model.board.panel.main = shown;
    std::vector<TrayMenuItem> menu = f.build();
    const TrayMenuItem& instruments = menu[2];
    ASSERT_EQ(instruments.items.size(), 10u);
    const wchar_t* captions[10] = {L"Radio", L"Space",          L"Environment", L"Hardware", L"Global",
                                   L"Local", L"Time and place", L"Energy",      L"Network",  L"Traffic"};
    size_t total = 0;
    for (uint32_t category = 0; category < 10; ++category) {
        const TrayMenuItem& sub = instruments.items[category];
        EXPECT_EQ(sub.caption, captions[category]);
        UINT previous = 0;
        for (const TrayMenuItem& item : sub.items) {
            const MetricInfo* info = findMetricInfo(item.id - kCmdReadingBase);
            ASSERT_NE(info, nullptr) << item.id;
            EXPECT_EQ(info->category, category);
            EXPECT_EQ(item.caption, info->name);
            EXPECT_GT(item.id, previous) << "catalogue order";
            previous = item.id;
        }
        total += sub.items.size();
    }
    EXPECT_EQ(total, kCatalogueSize);
    const TrayMenuItem* a = findItem(menu, kCmdReadingBase + shown);
    const TrayMenuItem* b = findItem(menu, kCmdReadingBase + enabledOnly);
    const TrayMenuItem* c = findItem(menu, kCmdReadingBase + off);
    EXPECT_TRUE(a->checked && !a->grayed);
    EXPECT_TRUE(!b->checked && !b->grayed);
    EXPECT_TRUE(!c->checked && c->grayed);
}

TEST(TrayMenu, PageItemsAppearWhenTheirReadingIsOnInAFixedOrder) {
    MenuFixture f;
    f.config.readings = (1u << kSystemInfo) | (1u << kWeeklyForecast) | (1u << kFlightGrid) | (1u << kSatelliteGrid) |
                        (1u << kMarineTraffic);
    f.config.instruments.reset(kAprsTraffic);
    // No system rows and no forecast days yet: those two stay out.
    std::vector<UINT> ids = topLevel(f.build());
    std::vector<UINT> pages(ids.begin() + 9, ids.end() - 4);
    EXPECT_EQ(pages, (std::vector<UINT>{kCmdSatelliteGrid, kCmdMarineTraffic, kCmdFlightGrid}));

    f.model.snapshot.systemInfo.rows.push_back({L"OS", L"Windows"});
    f.model.snapshot.forecastDays.resize(7);
    ids = topLevel(f.build());
    pages.assign(ids.begin() + 9, ids.end() - 4);
    EXPECT_EQ(pages, (std::vector<UINT>{kCmdSystemInfo, kCmdWeeklyForecast, kCmdSatelliteGrid, kCmdMarineTraffic,
                                        kCmdFlightGrid}));
    EXPECT_EQ(findItem(f.build(), kCmdSystemInfo)->caption, L"System info");
}

TEST(TrayMenu, PacketStationsAreListedWithAmpersandsDoubledAndTheShownOneTicked) {
    MenuFixture f;
    f.config.readings = 0;
    f.model.now = 13'000'000'000ll;
    Instrument& traffic = f.model.instruments[kAprsTraffic];
    traffic.entries = {station(L"K1ABC", 0), station(L"R&D-9", 1), station(L"W2XYZ", 2)};

    f.config.instruments.reset(kAprsTraffic);
    EXPECT_EQ(findSubmenu(f.build(), L"APRS packets"), nullptr) << "reading off";

    f.config.instruments.set(kAprsTraffic);
    std::vector<TrayMenuItem> menu = f.build();
    const TrayMenuItem* packets = findSubmenu(menu, L"APRS packets");
    ASSERT_NE(packets, nullptr);
    ASSERT_EQ(packets->items.size(), 3u);
    EXPECT_EQ(packets->items[1].caption, L"R&&D-9");
    const int shown = traffic.rotationIndex(f.model.now);
    int ticked = 0;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(packets->items[i].id, kCmdPacketFirst + i);
        EXPECT_EQ(packets->items[i].checked, static_cast<int>(i) == shown);
        ticked += packets->items[i].checked;
    }
    EXPECT_EQ(ticked, 1);
    // Placed before Show/Hide.
    EXPECT_EQ(menu[menu.size() - 5].caption, L"APRS packets");

    traffic.entries.clear();
    EXPECT_EQ(findSubmenu(f.build(), L"APRS packets"), nullptr) << "no entries";
}

TEST(TrayMenu, BehindIconsCommandSwitchesOffWhenWorkingRetriesWhenFailed) {
    struct Case {
        bool clickThrough, behindIcons, failed, clickAfter, behindAfter;
    };
    for (const Case& c : {Case{true, true, false, true, false}, Case{true, true, true, true, true},
                          Case{false, true, false, true, true}, Case{true, false, true, true, true},
                          Case{false, false, false, true, true}}) {
        Config config;
        config.clickThrough = c.clickThrough;
        config.behindIcons = c.behindIcons;
        toggleBehindIcons(config, c.failed);
        EXPECT_EQ(config.clickThrough, c.clickAfter) << c.clickThrough << c.behindIcons << c.failed;
        EXPECT_EQ(config.behindIcons, c.behindAfter) << c.clickThrough << c.behindIcons << c.failed;
    }
}

TEST(AboutText, CreditsThenABlankLineThenTheLicences) {
    AboutResources resources;
    resources.jsonLicense = "JSON LIBRARY\n\nline one\nline two\n";
    resources.astronomyLicense = "ASTRONOMY \xC2\xA9 notice";
    resources.skyLicense = "SKY notice";
    resources.dataAttribution = "GEO notice";
    const std::wstring text = aboutText(L"1.10", resources);
    EXPECT_EQ(text.rfind(L"Vantorel 1.10", 0), 0u);

    const std::wstring credits = aboutCredits(L"1.10");
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < credits.size();) {
        size_t end = credits.find(L"\r\n", start);
        lines.push_back(credits.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 3], L"Additional sources and licenses in INSTRUMENTS.md");

    const size_t json = text.find(L"JSON LIBRARY");
    ASSERT_NE(json, std::wstring::npos);
    EXPECT_EQ(text.substr(0, json), credits + L"\r\n");
    EXPECT_NE(text.find(L"line one line two"), std::wstring::npos) << "paragraphs reflowed";
    EXPECT_NE(text.find(L"ASTRONOMY \u00A9 notice"), std::wstring::npos);
    EXPECT_LT(text.find(L"ASTRONOMY"), text.find(L"SKY notice"));
    EXPECT_LT(text.find(L"SKY notice"), text.find(L"GEO notice"));
}

TEST(AboutText, ReflowKeepsParagraphsAndListItems) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    for (const Case& c : {Case{L"a\nb\n\nc", L"a b\r\n\r\nc\r\n"}, Case{L"x\r\n   y  \r\n", L"x y\r\n"},
                          Case{L"Intro:\n1. one\n   more\n2. two", L"Intro:\r\n1. one more\r\n2. two\r\n"},
                          Case{L"\n\na\n\n\n\nb\n\n", L"a\r\n\r\nb\r\n"}, Case{L"", L""}}) {
        EXPECT_EQ(reflowParagraphs(c.in), c.out) << c.in;
    }
}

// ---- Commands and windows of a real App ----

namespace {

LRESULT CALLBACK shieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* app = reinterpret_cast<App*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return app ? app->handleWindshieldMessage(window, message, wParam, lParam)
               : DefWindowProcW(window, message, wParam, lParam);
}

std::future<InstrumentMap> readyMap() {
    std::promise<InstrumentMap> done;
    done.set_value({});
    return done.get_future();
}

std::wstring boxText, boxCaption;
HWND boxOwner = reinterpret_cast<HWND>(1);
int captureBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT) {
    boxOwner = owner;
    boxText = text;
    boxCaption = caption;
    return IDOK;
}
void captureAbout(HWND owner, const wchar_t* caption, const std::wstring& text) {
    captureBox(owner, text.c_str(), caption, MB_OK);
}

// The packets fetch: answers once `release` names the station.
std::atomic<int> fetchCalls{0};
std::wstring lastFetched;
std::atomic<bool> release{true};
std::wstring (*const blockingFetch)(std::wstring) = [](std::wstring station) {
    ++fetchCalls;
    test::waitUntil([] { return release.load(); }, std::chrono::seconds(30), std::chrono::milliseconds(2));
    return station == L"EMPTY" ? std::wstring() : L"packets of " + station + L"\nsecond line";
};

// An App with no network: every fetch and task seam answers at once with nothing.
struct QuietApp {
    App app;
    QuietApp() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = shieldProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kWindshieldClassName;
        RegisterClassW(&wc);
        app.instruments.launchFetch = [](FetchRequest) { return readyMap(); };
        app.instruments.launchLocalTask = [](LocalTaskRequest) { return readyMap(); };
        app.instruments.chimePlayer = [](int) {};
        app.fetchers.aircraft = [](Place) { return AircraftFeed{}; };
        app.fetchers.marine = [](Place) { return MarineFeed{}; };
        app.fetchers.launches = [](bool) { return LaunchFeed{}; };
        app.fetchers.forecast = [](Place) { return Report{}; };
        app.fetchers.search = [](std::wstring, int) { return Report{}; };
        app.fetchers.publicIp = [](bool) { return std::wstring(); };
        app.fetchers.packets = blockingFetch;
        app.updateLayeredWindow = [](HWND, const UPDATELAYEREDWINDOWINFO*) -> BOOL { return TRUE; };
        app.showMessage = captureBox;
        app.aboutBox = captureAbout;
        app.trayWindow = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        app.layoutWindow();
    }
    ~QuietApp() {
        if (app.packetsDialog) DestroyWindow(app.packetsDialog);
        if (app.windshield) DestroyWindow(app.windshield);
        if (app.trayWindow && IsWindow(app.trayWindow)) DestroyWindow(app.trayWindow);
    }
    std::wstring packetsText() const {
        wchar_t buffer[4096] = {};
        GetDlgItemTextW(app.packetsDialog, IDC_PACKETS_TEXT, buffer, 4096);
        return buffer;
    }
    std::wstring packetsTitle() const {
        wchar_t buffer[256] = {};
        GetWindowTextW(app.packetsDialog, buffer, 256);
        return buffer;
    }
    // Polls until the packets task has been taken.
    void finishPackets() {
        for (int i = 0; i < 500 && app.packetsTask.valid(); ++i) {
            if (app.packetsTask.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) app.pollPackets();
        }
    }
};

}  // namespace

TEST(TrayCommands, SwitchesChangeTheConfigurationAndTheBoard) {
    QuietApp q;
    App& app = q.app;
    ASSERT_NE(app.windshield, nullptr);

    app.runTrayCommand(kCmdCornerFirst + 2);
    EXPECT_EQ(app.config.corner, 2);
    app.runTrayCommand(kCmdModeFirst + static_cast<UINT>(kModeSpace));
    EXPECT_EQ(app.config.operationMode, kModeSpace);

    const bool clickThrough = app.config.clickThrough;
    app.runTrayCommand(kCmdClickThrough);
    EXPECT_EQ(app.config.clickThrough, !clickThrough);

    const bool hold = app.model.board.hold;
    app.runTrayCommand(kCmdHold);
    EXPECT_EQ(app.model.board.hold, !hold);
    app.runTrayCommand(kCmdHold);
    EXPECT_EQ(app.model.board.hold, hold);

    app.runTrayCommand(kCmdShowHide);
    EXPECT_TRUE(app.hidden);
    EXPECT_FALSE(IsWindowVisible(app.windshield));
    app.runTrayCommand(kCmdShowHide);
    EXPECT_FALSE(app.hidden);

    // Nothing happens for a dismissed menu.
    const Config before = app.config;
    app.runTrayCommand(kCmdNone);
    EXPECT_TRUE(app.config == before);
    // A packet id past the list only applies the settings.
    app.runTrayCommand(kCmdPacketFirst + 40);
    EXPECT_TRUE(app.config == before);
    EXPECT_EQ(app.packetsDialog, nullptr);
}

TEST(TrayCommands, BehindIconsClearsTheFailureAndTheRetryTime) {
    QuietApp q;
    App& app = q.app;
    app.config.clickThrough = true;
    app.config.behindIcons = true;
    app.behindIconsFailed = true;
    app.nextHostSearch = 123456789;
    app.tickSource = [] { return uint64_t{1000}; };
    app.runTrayCommand(kCmdBehindIcons);
    EXPECT_TRUE(app.config.behindIcons) << "a failed placement is retried";
    EXPECT_TRUE(app.config.clickThrough);
    EXPECT_NE(app.nextHostSearch, 123456789u);

    app.behindIconsFailed = false;
    app.runTrayCommand(kCmdBehindIcons);
    EXPECT_FALSE(app.config.behindIcons) << "a working placement is switched off";
    EXPECT_TRUE(app.config.clickThrough);
    EXPECT_FALSE(app.behindIconsFailed);
}

TEST(TrayCommands, PageJumpsAndReadingsOnlyForEnabledReadings) {
    QuietApp q;
    App& app = q.app;
    app.config.readings &= ~(1u << kSatelliteGrid);
    app.instruments.focus = kTides;
    app.runTrayCommand(kCmdSatelliteGrid);
    EXPECT_EQ(app.instruments.focus, kTides) << "reading off: nothing";

    app.config.readings |= 1u << kSatelliteGrid;
    app.hidden = true;
    app.runTrayCommand(kCmdSatelliteGrid);
    EXPECT_EQ(app.instruments.focus, kNoMetric);
    EXPECT_FALSE(app.hidden);
    EXPECT_TRUE(app.model.board.isShown(kSatelliteGrid));

    const Metric reading = kMetricCatalogue[5].id;
    app.config.instruments.reset(reading);
    app.runTrayCommand(kCmdReadingBase + reading);
    EXPECT_NE(app.instruments.focus, reading);
    app.config.instruments.set(reading);
    app.runTrayCommand(kCmdReadingBase + reading);
    EXPECT_EQ(app.instruments.focus, reading);
}

TEST(TrayCommands, SettingsIsPostedAndQuitEndsTheTrayWindow) {
    QuietApp q;
    App& app = q.app;
    MSG message{};
    while (PeekMessageW(&message, app.trayWindow, 0, 0, PM_REMOVE)) {
    }
    app.runTrayCommand(kCmdSettings);
    ASSERT_TRUE(PeekMessageW(&message, app.trayWindow, kMsgTrayAction, kMsgTrayAction, PM_REMOVE));
    EXPECT_EQ(message.wParam, kTrayActionSettings);

    app.runTrayCommand(kCmdQuit);
    EXPECT_FALSE(IsWindow(app.trayWindow));
    app.trayWindow = nullptr;
}

TEST(TrayCommands, AboutBoxShowsTheCreditsAndEveryCompiledInLicence) {
    QuietApp q;
    App& app = q.app;
    boxText.clear();
    app.runTrayCommand(kCmdAbout);
    EXPECT_EQ(boxCaption, L"About Vantorel");
    EXPECT_EQ(boxOwner, nullptr) << "no settings window";
    EXPECT_EQ(boxText.rfind(std::wstring(L"Vantorel ") + HUD_VERSION_TEXT, 0), 0u);
    EXPECT_EQ(std::wstring(HUD_VERSION_TEXT), L"1.10");
    const wchar_t* json = L"Copyright 2011-2014 Kazuho Oku";
    const wchar_t* astronomy = L"Copyright (c) 2019-2023 Don Cross";
    const wchar_t* sky = L"Copyright (c) 2015, Olaf Frohn";
    for (const wchar_t* part : {L"INSTRUMENTS.md", json, astronomy, sky, L"GeoNames", L"OpenFlights",
                                L"Open Database License", L"Natural Earth"})
        EXPECT_NE(boxText.find(part), std::wstring::npos) << part;
    EXPECT_LT(boxText.find(json), boxText.find(astronomy)) << "the JSON licence comes first";
    EXPECT_LT(boxText.find(astronomy), boxText.find(sky));
}

TEST(AboutBox, FitDialogToWorkAreaShrinksAndCentres) {
    const ScreenRect hd{0, 0, 1920, 1040};
    struct Case {
        SIZE preferred;
        ScreenRect workArea;
        ScreenRect expected;
    } cases[] = {
        {{500, 400}, hd, {710, 320, 1210, 720}},
        {{500, 2155}, hd, {710, 8, 1210, 1032}},                   // the licences never push it off-screen
        {{3000, 3000}, {100, 50, 900, 650}, {108, 58, 892, 642}},  // a small second monitor
        {{500, 400}, {0, 0, 10, 10}, {4, 4, 5, 5}},                // degenerate work area: still a window
    };
    for (const Case& c : cases) {
        const ScreenRect r = fitDialogToWorkArea(c.preferred, c.workArea, 8);
        EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
                  std::vector<int>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.preferred.cx << "x" << c.preferred.cy;
    }
}

HWND openedAbout = nullptr;
void openAboutWindow(HWND owner, const wchar_t* caption, const std::wstring& text) {
    openedAbout = createAboutBox(owner, caption, text);
}

TEST(AboutBox, RealDialogFitsTheScreenAndScrollsTheLicences) {
    QuietApp q;
    App& app = q.app;
    app.config.language = languageIndex(L"ja");
    app.aboutBox = openAboutWindow;
    app.runTrayCommand(kCmdAbout);
    ASSERT_NE(openedAbout, nullptr);
    ShowWindow(openedAbout, SW_SHOW);
    UpdateWindow(openedAbout);

    MONITORINFO monitor{sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(openedAbout, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT window{};
    GetWindowRect(openedAbout, &window);
    EXPECT_GE(window.left, monitor.rcWork.left);
    EXPECT_GE(window.top, monitor.rcWork.top);
    EXPECT_LE(window.right, monitor.rcWork.right);
    EXPECT_LE(window.bottom, monitor.rcWork.bottom);
    RECT ok{};
    GetWindowRect(GetDlgItem(openedAbout, IDOK), &ok);
    EXPECT_LE(ok.bottom, window.bottom) << "the OK button is on screen";

    wchar_t caption[64] = {};
    GetWindowTextW(openedAbout, caption, 64);
    EXPECT_EQ(std::wstring(caption), translate(app.config, L"About Vantorel"));
    wchar_t title[128] = {};
    GetDlgItemTextW(openedAbout, IDC_ABOUT_TITLE, title, 128);
    EXPECT_EQ(std::wstring(title).rfind(std::wstring(L"Vantorel ") + HUD_VERSION_TEXT, 0), 0u);
    HWND text = GetDlgItem(openedAbout, IDC_ABOUT_TEXT);
    std::wstring body(static_cast<size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
    body.resize(static_cast<size_t>(GetWindowTextW(text, body.data(), static_cast<int>(body.size()))));
    EXPECT_NE(body.find(L"INSTRUMENTS.md"), std::wstring::npos);
    EXPECT_NE(body.find(L"Copyright (c) 2015, Olaf Frohn"), std::wstring::npos);
    EXPECT_GT(SendMessageW(text, EM_GETLINECOUNT, 0, 0), 60) << "the licences scroll inside the box";
    EXPECT_TRUE(GetWindowLongW(text, GWL_STYLE) & WS_VSCROLL);

    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    const std::string folder = HUD_ARTIFACT_DIR;
    test::savePng(test::captureScreen(), std::wstring(folder.begin(), folder.end()) + L"\\about_ja.png");
    DestroyWindow(openedAbout);
    openedAbout = nullptr;
}

// Opens the real tray menu, keeps a picture of it once it is drawn and closes it with Escape.
void pictureOfOpenTrayMenu(App& app, const wchar_t* file) {
    HWND owner = app.trayWindow;
    app.trayWindow =
        CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetCursorPos(200, 200);
    bool drawn = false;
    std::thread watcher([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        HWND menu = nullptr;
        while (std::chrono::steady_clock::now() < deadline) {
            menu = FindWindowW(L"#32768", nullptr);
            if (menu && IsWindowVisible(menu)) {
                RECT r{};
                GetWindowRect(menu, &r);
                const test::ScreenImage screen = test::captureScreen();
                int dark = 0, light = 0, all = 0;  // text pixels on the menu's light background
                for (int y = std::max<int>(r.top + 2, 0); y < std::min<int>(r.bottom - 2, screen.height); ++y)
                    for (int x = std::max<int>(r.left + 2, 0); x < std::min<int>(r.right - 2, screen.width); ++x) {
                        const uint32_t green = (screen.at(x, y) >> 8) & 0xFF;
                        dark += green < 96;
                        light += green > 192;
                        ++all;
                    }
                if (dark > 300 && light > all / 2) {  // the background and the items are drawn
                    const std::string folder = HUD_ARTIFACT_DIR;
                    drawn = test::savePng(screen, std::wstring(folder.begin(), folder.end()) + L"\\" + file);
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (int k = 0; k < 10 && menu && IsWindowVisible(menu); ++k) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        if (menu && IsWindowVisible(menu)) PostMessageW(app.trayWindow, WM_CANCELMODE, 0, 0);
    });
    app.showTrayMenu();
    watcher.join();
    DestroyWindow(app.trayWindow);
    app.trayWindow = owner;
    EXPECT_TRUE(drawn) << "the menu opened and was drawn";
}

TEST(TrayMenu, OpenMenuPicturesInTheEastAsianLanguages) {
    for (const wchar_t* language : {L"ja", L"ko", L"zh"}) {
        QuietApp q;
        q.app.config.language = languageIndex(language);
        pictureOfOpenTrayMenu(q.app, (std::wstring(L"tray_menu_") + language + L".png").c_str());
    }
}

TEST(PacketsWindow, ShowsAFileOrNetworkPacketAtOnce) {
    QuietApp q;
    App& app = q.app;
    app.config.instruments.set(kAprsTraffic);
    app.config.useUtc = true;
    fetchCalls = 0;
    app.showAprsPackets(station(L"K1ABC-9", 1, L"K1ABC-9>APRS:!4903.50N/07201.75W-\nnext", L""));
    ASSERT_NE(app.packetsDialog, nullptr);
    EXPECT_EQ(q.packetsTitle(), L"APRS packets  /  K1ABC-9");
    const std::wstring text = q.packetsText();
    EXPECT_EQ(text.rfind(L"K1ABC-9    ", 0), 0u);
    EXPECT_NE(text.find(L"  UTC\r\n\r\nK1ABC-9>APRS:!4903.50N/07201.75W-\r\nnext"), std::wstring::npos) << text.c_str();
    EXPECT_TRUE(app.packetsStation.empty());
    EXPECT_EQ(fetchCalls.load(), 0);

    // A comment with no packet shows the comment; nothing at all shows "No reports".
    app.config.useUtc = false;
    app.showAprsPackets(station(L"W2XYZ", 2, L"", L"On the air"));
    EXPECT_NE(q.packetsText().find(L"  LOCAL\r\n\r\nCOMMENT\r\nOn the air\r\n\r\n"), std::wstring::npos);
    app.showAprsPackets(station(L"W2XYZ", 2));
    EXPECT_NE(q.packetsText().find(L"No reports"), std::wstring::npos);

    // Needs a report and the reading on.
    ReadingEntry bare;
    bare.title = L"NOREPORT";
    app.showAprsPackets(bare);
    EXPECT_EQ(q.packetsTitle(), L"APRS packets  /  W2XYZ");
    app.config.instruments.reset(kAprsTraffic);
    app.showAprsPackets(station(L"OFF", 1, L"x"));
    EXPECT_EQ(q.packetsTitle(), L"APRS packets  /  W2XYZ");

    // Closing clears the window state.
    SendMessageW(app.packetsDialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.packetsDialog, nullptr);
    EXPECT_TRUE(app.packetsHeader.empty());
}

TEST(PacketsWindow, WebStationsAreFetchedAndAStaleAnswerIsDropped) {
    QuietApp q;
    App& app = q.app;
    app.config.instruments.set(kAprsTraffic);
    fetchCalls = 0;
    release = false;
    app.showAprsPackets(station(L"AAA", 0));
    ASSERT_NE(app.packetsDialog, nullptr);
    EXPECT_NE(q.packetsText().find(L"APRS World  /  APRS packets\r\n\r\nUpdating…"), std::wstring::npos);
    EXPECT_EQ(app.packetsInFlight, L"AAA");

    // A second station while the first fetch runs: the first answer is never shown.
    app.showAprsPackets(station(L"BBB", 0));
    EXPECT_EQ(app.packetsStation, L"BBB");
    EXPECT_EQ(app.packetsInFlight, L"AAA");
    release = true;
    ASSERT_TRUE(test::waitUntil([&] { return isReady(app.packetsTask); }));
    app.pollPackets();
    EXPECT_EQ(q.packetsText().find(L"packets of AAA"), std::wstring::npos);
    EXPECT_EQ(app.packetsInFlight, L"BBB") << "the next fetch starts at once";
    q.finishPackets();
    const std::wstring text = q.packetsText();
    EXPECT_EQ(text.rfind(L"BBB    ", 0), 0u);
    EXPECT_NE(text.find(L"APRS packets\r\n\r\npackets of BBB\r\nsecond line"), std::wstring::npos) << text.c_str();
    EXPECT_EQ(text.find(L"Updating…"), std::wstring::npos);
    EXPECT_TRUE(app.packetsStation.empty());
    EXPECT_EQ(fetchCalls.load(), 2);

    // An empty answer reads "No reports".
    app.showAprsPackets(station(L"EMPTY", 0));
    q.finishPackets();
    EXPECT_NE(q.packetsText().find(L"APRS packets\r\n\r\nNo reports"), std::wstring::npos);
}

TEST(PacketsWindow, StationsHeardFromAnAprsIsServerOpenFromTheTrayMenu) {
    test::ScriptedTcpServer server({"# aprsc 2.1.14-g5e22b37\r\n", true,
                                    "# logresp N0CALL-5 unverified, server T2TEST\r\n"
                                    "K2BBB-9>APDR16,TCPIP*,qAC,T2TEST:=4045.00N/07355.00W>088/036Driving north, "
                                    "QRV on 146.520 MHz\r\n"
                                    "K2EEE>APRS,TCPIP*:>Net tonight 2000 local\r\n"
                                    "K2EEE>APRS,TCPIP*:!4042.00N/07401.00W-Club station\n",
                                    0, false});
    test::TempFolder folder;
    ASSERT_TRUE(test::writeFileBytes(folder.file(L"aprs-call.txt"), "N0CALL-5\r\n"));
    QuietApp q;
    App& app = q.app;
    app.config.instruments.set(kAprsTraffic);
    app.config.place = Place{L"New York", 40.7128, -74.0060, L""};
    app.config.useUtc = true;
    const AprsIsSetup setup{folder.file(L"aprs-call.txt"), "127.0.0.1", server.service()};
    app.model.instruments[kAprsTraffic] = fetchAprsIsTrafficWith(app.config, nowSeconds(), setup);
    EXPECT_EQ(server.receivedLines(),
              std::vector<std::string>{"user N0CALL-5 pass -1 vers vantorel 1.10 filter r/40.7/-74.0/820\r\n"});

    // The tray menu lists both stations; choosing one opens its packet at once, without a fetch.
    const std::vector<TrayMenuItem> menu = buildTrayMenu(TrayMenuState{&app.config, &app.model, false, false});
    const std::vector<ReadingEntry>& heard = app.model.instruments[kAprsTraffic].entries;
    ASSERT_EQ(heard.size(), 2u);
    size_t mobile = heard[0].title == L"K2BBB-9" ? 0 : 1;
    const TrayMenuItem* item = findItem(menu, kCmdPacketFirst + static_cast<UINT>(mobile));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->caption, L"K2BBB-9");
    fetchCalls = 0;
    app.runTrayCommand(kCmdPacketFirst + static_cast<UINT>(mobile));
    ASSERT_NE(app.packetsDialog, nullptr);
    EXPECT_EQ(q.packetsTitle(), L"APRS packets  /  K2BBB-9");
    const std::wstring text = q.packetsText();
    EXPECT_NE(text.find(L"COMMENT\r\nDriving north, QRV on 146.520 MHz\r\n"), std::wstring::npos) << text.c_str();
    EXPECT_NE(text.find(L"K2BBB-9>APDR16,TCPIP*,qAC,T2TEST:=4045.00N/07355.00W>088/036Driving north"),
              std::wstring::npos);
    EXPECT_EQ(fetchCalls.load(), 0);

    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    const std::string artifacts = HUD_ARTIFACT_DIR;
    test::savePng(test::captureScreen(), std::wstring(artifacts.begin(), artifacts.end()) + L"\\packets_aprs_is.png");

    app.runTrayCommand(kCmdPacketFirst + static_cast<UINT>(1 - mobile));
    EXPECT_NE(q.packetsText().find(L"STATUS\r\nNet tonight 2000 local\r\n"), std::wstring::npos);
}

}  // namespace hud
