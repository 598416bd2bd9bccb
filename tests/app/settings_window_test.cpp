// The settings window on the test display: pages, controls reaching the configuration, messages to
// the owner.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <objidl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/gdiplus_include.h"

#include "app/settings.h"
#include "feeds/service_hosts.h"
#include "app/settings_controls.h"
#include "app/settings_ids.h"
#include "app/shell_ids.h"
#include "core/translation.h"

namespace hud {
namespace {

// ownerProc fills this and SetUp empties it, so each test counts from zero. The two message groups
// are kept apart because tests compare counts for the first and the wParam for the second.
struct OwnerLog {
    std::vector<UINT> sent;                       // kMsgSettingsChanged, kMsgReshuffle
    std::vector<std::pair<UINT, WPARAM>> posted;  // kMsgCitySearch, kMsgShowReading
};
OwnerLog ownerLog;

// Only the last box's text and caption are kept, while count adds up over the whole test. A count
// that stays the same therefore shows that no further box appeared.
struct BoxLog {
    std::wstring text, caption;
    int count = 0;
};
BoxLog boxLog;

// Takes the place of the real message box through settings.showMessage. It returns IDOK at once,
// so a warning never blocks the test in a modal loop.
int recordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT) {
    boxLog.text = text;
    boxLog.caption = caption;
    ++boxLog.count;
    return IDOK;
}

// Records the messages the tests ask about and answers 0. The rest goes to DefWindowProcW, which
// window creation itself depends on. Posted messages arrive here only when pump() dispatches them.
LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgSettingsChanged || message == kMsgReshuffle) {
        ownerLog.sent.push_back(message);
        return 0;
    }
    if (message == kMsgCitySearch || message == kMsgShowReading) {
        ownerLog.posted.push_back({message, wParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Empties the thread's queue without waiting. The null window handle takes in messages for all
// windows of this thread, so both the owner and the settings window have caught up before a test
// checks anything.
void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A missing control gives an empty string, just like a control without text, so a comparison with
// "" cannot tell them apart. Text beyond 511 characters is cut off.
std::wstring textOf(HWND control) {
    wchar_t text[512] = {};
    if (control) GetWindowTextW(control, text, 512);
    return text;
}

// Every test gets its own configuration, owner and open settings window; GDI+ and the owner's
// window class are shared by the suite. The window receives a pointer to config, so tests read
// results directly from that member.
class SettingsWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The trackbar class must be registered before a page with sliders is created, or those
        // controls could not be made.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        Gdiplus::GdiplusStartupInput input;
        // GDI+ has to run before the first owner-drawn item is painted. The token is static
        // because TearDownTestSuite needs it for the matching shutdown.
        Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
        WNDCLASSEXW ownerClass{sizeof(ownerClass)};
        ownerClass.lpfnWndProc = ownerProc;
        ownerClass.hInstance = GetModuleHandleW(nullptr);
        ownerClass.lpszClassName = L"vantorel.TestOwner";
        RegisterClassExW(&ownerClass);
    }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(gdiplusToken); }

    void SetUp() override {
        // The logs are cleared before the window opens, so anything sent while it opens counts
        // towards this test.
        ownerLog = {};
        boxLog = {};
        owner = CreateWindowExW(0, L"vantorel.TestOwner", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(owner);
        settings.showMessage = recordBox;
        settings.open(owner, &config, true);
        ASSERT_TRUE(settings.window);
        UpdateWindow(settings.window);  // paints every owner-drawn item once
        pump();
    }
    void TearDown() override {
        // The settings window closes while its owner still exists. The final pump takes leftover
        // messages off the queue before the next test starts.
        settings.close();
        DestroyWindow(owner);
        pump();
    }

    // GetDlgItem searches direct children only. Controls inside the readings panel are children of
    // that panel and need panelControl() instead. Both look the handle up afresh, which matters
    // because a page switch or rebuild replaces controls.
    HWND control(int id) const { return GetDlgItem(settings.window, id); }
    HWND panelControl(int id) const { return GetDlgItem(settings.readingsPanel, id); }
    // Sends the parent the same WM_COMMAND a real click would cause, so it serves window and panel
    // buttons alike. No mouse input is involved, and the button's own check state is not toggled
    // by the control. The assertion leaves only this helper, not the calling test.
    void click(HWND button) {
        ASSERT_TRUE(button);
        SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        pump();
    }
    // CB_SETCURSEL does not notify the parent, so the notification is sent by hand. Entries count
    // from zero, and the code parameter lets a test imitate a confirmed or dismissed list.
    void choose(int id, int entry, int code = CBN_SELCHANGE) {
        HWND list = control(id);
        ASSERT_TRUE(list);
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        SendMessageW(settings.window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(list));
        pump();
    }
    // Tab ids run consecutively from kIdFirstTab in page order. UpdateWindow paints the new page
    // right away, so its drawing code runs as part of the test.
    void showPage(int page) {
        click(control(kIdFirstTab + page));
        UpdateWindow(settings.window);
        ASSERT_EQ(settings.page, page);
    }
    // Counts kMsgSettingsChanged alone; reshuffle requests sit in the same vector but do not add
    // to it.
    size_t changes() const { return std::count(ownerLog.sent.begin(), ownerLog.sent.end(), kMsgSettingsChanged); }

    static ULONG_PTR gdiplusToken;
    Config config;
    Settings settings;
    HWND owner = nullptr;
};
ULONG_PTR SettingsWindowTest::gdiplusToken = 0;

}  // namespace

TEST_F(SettingsWindowTest, OpensOnTheGeneralPageAndSwitchesPages) {
    wchar_t className[64] = {};
    GetClassNameW(settings.window, className, 64);
    EXPECT_STREQ(className, L"vantorel.Settings");
    EXPECT_EQ(textOf(settings.window), L"Vantorel   /   Settings");
    EXPECT_EQ(settings.page, kPageGeneral);
    EXPECT_TRUE(control(kIdBrightness));
    EXPECT_EQ(textOf(control(kIdBrightnessValue)), L"100%");
    RECT client;
    GetClientRect(settings.window, &client);
    EXPECT_GE(client.right, 460);
    EXPECT_LE(client.right, 700);
    EXPECT_GE(client.bottom, 540);

    // Starts at Readings because General is already open. The shared controls must exist on each
    // page, whereas the readings panel exists on its own page alone.
    for (int page = kPageReadings; page < kSettingsPageCount; ++page) {
        showPage(page);
        EXPECT_TRUE(control(kIdDone)) << page;
        EXPECT_TRUE(control(kIdLanguage)) << page;
        EXPECT_EQ(settings.readingsPanel != nullptr, page == kPageReadings) << page;
    }
    // Set before the page is shown, so the label must pick up the stored status when the page is
    // built.
    settings.launchStatus = L"3 nearby";
    showPage(kPageLaunches);
    EXPECT_EQ(textOf(control(kIdLaunchStatus)), L"3 nearby");
    // Moving between pages is not a settings change.
    EXPECT_EQ(changes(), 0u);

    // Opening again only brings the window forward; Done closes it.
    HWND first = settings.window;
    settings.open(owner, &config, true);
    EXPECT_EQ(settings.window, first);
    click(control(kIdDone));
    EXPECT_FALSE(settings.window);
    // Launches was the last page shown, yet a newly opened window starts on General again.
    settings.open(owner, &config, true);
    EXPECT_EQ(settings.page, kPageGeneral);
}

// One long run in which each expected changes() value builds on the one before. A step added or
// removed in the middle shifts all later numbers.
TEST_F(SettingsWindowTest, ChangedControlsReachTheConfigurationAndTheOwner) {
    // A reading switch on the Readings page.
    showPage(kPageReadings);
    ASSERT_TRUE(settings.readingsPanel);
    // The click toggles, so the reading has to start enabled for the next check to mean "switched
    // off".
    ASSERT_TRUE(config.isEnabled(kCpuLoad));
    click(panelControl(readingSwitchId(kCpuLoad)));
    EXPECT_FALSE(config.isEnabled(kCpuLoad));
    EXPECT_EQ(changes(), 1u);
    // A dependent switch follows its parent reading.
    click(panelControl(readingSwitchId(kNetworkAdapter)));
    EXPECT_FALSE(IsWindowEnabled(panelControl(kIdPublicIp)));
    EXPECT_EQ(changes(), 2u);

    // The mode list applies a choice made with the list closed.
    choose(kIdMode, kModeSpace);
    EXPECT_EQ(config.operationMode, kModeSpace);
    EXPECT_FALSE(config.isEnabled(kCpuLoad));
    EXPECT_EQ(changes(), 3u);
    // As textOf() returns "" for a missing control, this proves both that the hint exists and that
    // it has text.
    EXPECT_NE(textOf(control(kIdReadingsHint)), L"");
    // A dismissed list changes nothing.
    choose(kIdMode, kModeAuto, CBN_SELENDCANCEL);
    // choose() has already moved the list to kModeAuto, so finding kModeSpace selected again shows
    // that the window put the selection back.
    EXPECT_EQ(config.operationMode, kModeSpace);
    EXPECT_EQ(SendMessageW(control(kIdMode), CB_GETCURSEL, 0, 0), kModeSpace);
    EXPECT_EQ(changes(), 3u);
    // Moving through the open list changes nothing until a choice is confirmed.
    SendMessageW(control(kIdMode), CB_SHOWDROPDOWN, TRUE, 0);
    choose(kIdMode, kModeRadio);
    EXPECT_EQ(config.operationMode, kModeSpace);
    // CBN_SELENDOK is the confirmation. Closing the list afterwards must not apply the choice a
    // second time, hence one message, from 3 to 4.
    choose(kIdMode, kModeRadio, CBN_SELENDOK);
    SendMessageW(control(kIdMode), CB_SHOWDROPDOWN, FALSE, 0);
    pump();
    EXPECT_EQ(config.operationMode, kModeRadio);
    EXPECT_EQ(changes(), 4u);
    choose(kIdMode, kModeSpace);
    EXPECT_EQ(changes(), 5u);

    // A slider and a list on the General page.
    showPage(kPageGeneral);
    HWND brightness = control(kIdBrightness);
    // TBM_SETPOS moves the thumb without telling the parent, so the scroll message follows by
    // hand, with the position in its high word.
    SendMessageW(brightness, TBM_SETPOS, TRUE, 60);
    SendMessageW(settings.window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 60), reinterpret_cast<LPARAM>(brightness));
    EXPECT_EQ(config.brightness, 60);
    EXPECT_EQ(textOf(control(kIdBrightnessValue)), L"60%");
    EXPECT_EQ(changes(), 6u);
    choose(kIdCorner, 3);
    EXPECT_EQ(config.corner, 3);
    EXPECT_EQ(changes(), 7u);

    // °C while Celsius is shown sends nothing; °F does.
    click(control(kIdCelsius));
    EXPECT_EQ(changes(), 7u);
    click(control(kIdFahrenheit));
    EXPECT_TRUE(config.fahrenheit);
    EXPECT_EQ(changes(), 8u);

    // Shuffle sections asks the owner to reshuffle and changes nothing.
    click(control(kIdShuffleSections));
    EXPECT_EQ(ownerLog.sent.back(), kMsgReshuffle);
    EXPECT_EQ(changes(), 8u);

    // A language change rebuilds the window in that language; the same language again does not.
    choose(kIdLanguage, 5);
    EXPECT_EQ(config.language, 5);
    EXPECT_EQ(textOf(settings.window), std::wstring(L"Vantorel   /   ") + translate(5, L"Settings"));
    // The rebuild replaces the language list, so focus has to be given to the new control or
    // keyboard users would lose their place.
    EXPECT_EQ(GetFocus(), control(kIdLanguage));
    EXPECT_EQ(changes(), 9u);
    choose(kIdLanguage, 5);
    EXPECT_EQ(changes(), 9u);
}

// Apply is all or nothing: both fields must pass before either is stored. The first bad field gets
// a message and the focus.
TEST_F(SettingsWindowTest, EnergyFieldsAreValidatedBeforeStoring) {
    showPage(kPageReadings);
    HWND rate = panelControl(kIdEnergyRate);
    HWND plug = panelControl(kIdPlugAddress);
    ASSERT_TRUE(rate && plug);
    SetWindowTextW(rate, L"1001");
    click(panelControl(kIdApplyEnergy));
    EXPECT_EQ(boxLog.count, 1);
    EXPECT_EQ(boxLog.text, L"Enter a positive rate or leave blank.");
    EXPECT_EQ(boxLog.caption, L"Energy");
    EXPECT_EQ(GetFocus(), rate);
    EXPECT_EQ(config.energyRate, 0);
    EXPECT_EQ(changes(), 0u);

    // A decimal comma is accepted, so "0,25" is stored as 0.25 once the address passes too.
    SetWindowTextW(rate, L"0,25");
    SetWindowTextW(plug, L"8.8.8.8");
    click(panelControl(kIdApplyEnergy));
    EXPECT_EQ(boxLog.count, 2);
    EXPECT_EQ(boxLog.text, L"Enter a private IPv4 address or leave blank.");
    EXPECT_EQ(GetFocus(), plug);
    // The rate was valid this time, but the rejected address keeps it from being stored.
    EXPECT_EQ(config.energyRate, 0);

    SetWindowTextW(plug, L"192.168.1.20");
    click(panelControl(kIdApplyEnergy));
    EXPECT_EQ(boxLog.count, 2);
    EXPECT_DOUBLE_EQ(config.energyRate, 0.25);
    EXPECT_EQ(config.plugIp, L"192.168.1.20");
    // Storing a value also enables the reading that uses it. Two fields and two readings still
    // produce a single change message.
    EXPECT_TRUE(config.isEnabled(kElectricityCost));
    EXPECT_TRUE(config.isEnabled(kSmartPlug));
    EXPECT_EQ(changes(), 1u);
    EXPECT_EQ(textOf(panelControl(kIdFirstReadingStatus + static_cast<int>(kElectricityCost))), L"Local rate");

    // Show buttons post the reading to the owner.
    click(panelControl(kIdFirstShow + static_cast<int>(kElectricityCost)));
    ASSERT_FALSE(ownerLog.posted.empty());
    EXPECT_EQ(ownerLog.posted.back(), std::make_pair(kMsgShowReading, static_cast<WPARAM>(kElectricityCost)));
}

TEST_F(SettingsWindowTest, ReadingsPanelScrollsBySectionWheelAndFocus) {
    showPage(kPageReadings);
    // Guards the index 5 used below.
    ASSERT_EQ(settings.sectionTops.size(), static_cast<size_t>(kReadingSectionCount));
    click(control(kIdFirstSectionButton + 5));
    EXPECT_EQ(settings.scrollPos, settings.sectionTops[5]);
    EXPECT_EQ(settings.currentSection, 5);
    // Children moved with the scroll position.
    RECT header;
    GetWindowRect(panelControl(kIdFirstSectionHeader + 5), &header);
    // Two points make up a RECT, so both corners go from screen to panel coordinates. A top of 0
    // means the header sits exactly at the panel's upper edge.
    MapWindowPoints(nullptr, settings.readingsPanel, reinterpret_cast<POINT*>(&header), 2);
    EXPECT_EQ(header.top, 0);

    const int before = settings.scrollPos;
    // A full wheel notch is 120, so -60 is half a notch and must be remembered without scrolling.
    // The second half completes the notch and moves the panel 108 pixels down.
    settings.onWheel(MAKEWPARAM(0, -60));
    EXPECT_EQ(settings.scrollPos, before);
    settings.onWheel(MAKEWPARAM(0, -60));
    EXPECT_EQ(settings.scrollPos, before + 108);

    // Focusing a switch above the visible part scrolls it into view with a 3-pixel margin.
    HWND cpu = panelControl(readingSwitchId(kCpuLoad));
    SetFocus(cpu);
    pump();
    RECT box;
    GetWindowRect(cpu, &box);
    MapWindowPoints(nullptr, settings.readingsPanel, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.top, 3);

    // Page keys through the scroll bar; the position survives a rebuild.
    SendMessageW(settings.readingsPanel, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(settings.currentSection, kReadingSectionCount - 1);
    const int kept = settings.scrollPos;
    settings.buildPage();
    EXPECT_EQ(settings.scrollPos, kept);
}

// Every text of the page's child windows, joined.
std::wstring pageTexts(HWND window) {
    std::wstring all;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM out) {
            reinterpret_cast<std::wstring*>(out)->append(textOf(child) + L"\n");
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

TEST_F(SettingsWindowTest, WhereDataGoesNamesOnlyConfiguredServices) {
    // The absence checks below make sense only without a vessel host, so the test stops here if
    // one is configured.
    ASSERT_EQ(serviceHost(ServiceRole::VesselData)[0], L'\0') << "no vessel service in this build";
    for (int page : {kPageLocation, kPageMarine}) {
        showPage(page);
        const std::wstring texts = pageTexts(settings.window);
        EXPECT_EQ(texts.find(L"receives the search area"), std::wstring::npos) << page;
        EXPECT_EQ(texts.find(L"vessel search area"), std::wstring::npos) << page;
    }
    showPage(kPageLocation);
    // A phrase that must be present shows that the text collection works, so the missing phrases
    // above are not missing by accident.
    EXPECT_NE(pageTexts(settings.window).find(L"the flight coordinates to adsb.lol."), std::wstring::npos);
}

TEST_F(SettingsWindowTest, PlaceSearchAndStartupSwitch) {
    showPage(kPageLocation);
    SetWindowTextW(control(kIdSearchField), L"a");
    click(control(kIdSearch));
    EXPECT_EQ(textOf(control(kIdStatus)), L"Enter at least two characters.");
    EXPECT_TRUE(ownerLog.posted.empty());

    SetWindowTextW(control(kIdSearchField), L"Paris");
    click(control(kIdSearch));
    EXPECT_EQ(settings.searchText, L"Paris");
    EXPECT_TRUE(settings.searchPending);
    // The button stays disabled while a search is pending, and exactly one request is posted.
    EXPECT_FALSE(IsWindowEnabled(control(kIdSearch)));
    ASSERT_EQ(ownerLog.posted.size(), 1u);
    EXPECT_EQ(ownerLog.posted[0].first, kMsgCitySearch);
    EXPECT_EQ(textOf(control(kIdStatus)), L"Looking up cities…");

    Report report;
    // Two places share a name, so only the region can show which one was chosen.
    report.places = {{L"Paris", 48.8566, 2.3522, L", France"}, {L"Paris", 33.66, -95.55, L", Texas, US"}};
    settings.showSearchResults(report);
    EXPECT_FALSE(settings.searchPending);
    // Two places give three entries because one entry comes before them. Index 2 is therefore the
    // second place, the one in Texas, and an empty report leaves a count of 1.
    EXPECT_EQ(SendMessageW(control(kIdSearchResults), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(textOf(control(kIdStatus)), L"Choose a matching city from the list.");
    choose(kIdSearchResults, 2);
    EXPECT_EQ(config.place.region, L", Texas, US");
    EXPECT_EQ(settings.forecastStatus, L"Updating forecast…");
    EXPECT_EQ(textOf(control(kIdPlaceLabel)), L"Paris, Texas, US");
    EXPECT_EQ(changes(), 1u);

    // A search that yields nothing says so.
    settings.showSearchResults(Report{});
    EXPECT_EQ(SendMessageW(control(kIdSearchResults), CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(textOf(control(kIdStatus)), L"Search failed. Check your internet connection.");

    // Without a usable Startup folder the switch cannot change: a warning, no settings message.
    showPage(kPageGeneral);
    click(control(kIdRunAtStartup));
    EXPECT_EQ(boxLog.count, 1);
    EXPECT_EQ(boxLog.caption, L"Vantorel");
    EXPECT_FALSE(settings.runAtStartup);
    EXPECT_EQ(changes(), 1u);
}

}  // namespace hud

namespace hud {

// The library must be loaded after the first call, and a repeated call must return the same
// function pointer.
TEST(SettingsColourDialog, LoadsFromTheSystemFolderOnFirstUse) {
    const ChooseColorFunction chooseColor = chooseColorFunction();
    ASSERT_NE(chooseColor, nullptr);
    EXPECT_NE(GetModuleHandleW(L"comdlg32.dll"), nullptr);
    EXPECT_EQ(chooseColorFunction(), chooseColor);
}

}  // namespace hud
