#pragma once
// The settings window's rules that need no window: geometry, the Readings page layout, what each
// switch shows and changes, the texts of the dynamic labels, and the energy input check.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/config.h"
#include "core/monitors.h"

namespace hud {

// Design space of the page controls: x and width in 460 units across the client area, y in 540 units
// down it; heights are pixels at 96 dpi.
constexpr int kDesignWidth = 460;
constexpr int kDesignHeight = 540;

// Fixed colours (0x00BBGGRR).
constexpr uint32_t kSettingsBackground = 0x1B1716;
constexpr uint32_t kSettingsFace = 0x2F2827;
constexpr uint32_t kSettingsPressed = 0x3F4B58;
constexpr uint32_t kSettingsAccent = 0x1C87FF;
constexpr uint32_t kSettingsTrackOff = 0x6B605B;
constexpr uint32_t kSettingsGroove = 0x5B504B;
constexpr uint32_t kSettingsTickOff = 0x978B84;
constexpr uint32_t kSettingsText = 0xF1EFED;
constexpr uint32_t kSettingsMutedText = 0xBFB6B0;
constexpr uint32_t kSettingsSeparator = 0x443E3C;

// English names of the tabs, in page order.
extern const wchar_t* const kSettingsTabNames[7];

// Value lists of the pages.
extern const int kScaleChoices[9];
extern const int kPaceChoices[10];
extern const int kLaunchRadiusChoices[6];
constexpr int kMarginChoiceCount = 25;  // 0, 5, ... 120 px

// Pixels at a dpi for a length at 96 dpi.
int scaleForDpi(int length, int dpi);

// A rectangle in client pixels.
struct ControlBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ControlBox&) const = default;
};

// A design-space control position in client pixels (see kDesignWidth).
ControlBox designToClient(int x, int y, int width, int height, int clientWidth, int clientHeight, int dpi);

// Where the window goes: client size clamped to 460..700 by 540..584 pixels at 96 dpi (scaled), the
// window (client plus frame) centred in the work area, or at its edge when less than 2 pixels remain.
struct SettingsPlacement {
    int clientWidth = 0;
    int clientHeight = 0;
    ScreenRect window;
};
SettingsPlacement placeSettingsWindow(const ScreenRect& workArea, int frameWidth, int frameHeight, int dpi);

// Kind of an owner-drawn item, by control id.
enum class ItemKind { Tab, SectionButton, SectionHeader, Switch, UnitButton, PrimaryButton, ColorSwatch, OtherButton };
ItemKind settingsItemKind(int id);

// Whether a switch reads on: on the Readings page a control whose parent reading is off is off.
bool settingIsOn(const Config& config, int id, bool runAtStartup, bool readingsPage);
// Flips the setting of a switch (115..158 flags, 230..236 bits, 400..505 readings). The last set bit of
// radioModes or radioBands stays set. False when nothing changed or the id is no switch.
bool toggleSetting(Config& config, int id);

// One control of the Readings panel, in panel pixels before scrolling.
enum class PanelItemKind { SectionHeader, Switch, StatusLabel, ShowButton, Label, Field, Button };
struct PanelItem {
    int id = -1;
    PanelItemKind kind = PanelItemKind::Switch;
    const wchar_t* caption = L"";  // English text
    bool translated = true;        // caption goes through translate
    ControlBox box;
};
struct ReadingsLayout {
    std::vector<PanelItem> items;
    std::vector<int> sectionTops;  // y of each section header
    int height = 0;                // y after the last row
};
// The Readings panel's rows for a panel client width (pixels) at a dpi.
ReadingsLayout layoutReadingsPanel(int panelWidth, int dpi, bool useUtc);
// Upper end of the panel's scroll range, so that the last section can reach the top.
int readingsScrollMax(int panelHeight, const ReadingsLayout& layout);
// The section shown at a scroll position: the last one whose top is at or above it (else the first).
int sectionAtPosition(const std::vector<int>& sectionTops, int position);
// Mouse wheel: adds delta to rest and returns the scroll change in pixels (negative scrolls up); the
// remainder below one notch (120) stays in rest.
int wheelScrollPixels(int& rest, int delta, int dpi);
// Target of a scroll-bar request, or -1 for codes that do nothing.
int scrollBarTarget(int code, int position, int trackPosition, int page, int maximum, int dpi);
// The scroll position that brings a child (top and bottom relative to the panel) into view, or -1.
int keepVisibleTarget(int childTop, int childBottom, int panelHeight, int scrollPos, int dpi);

// Dynamic texts.
std::wstring percentText(int value);
std::wstring gridWidthText(const Config& config, const MonitorEntry* monitor);
std::wstring gridHeightText(const Config& config, const MonitorEntry* monitor);
std::wstring paceText(const Config& config, int seconds);
std::wstring placeText(const Place& place);
std::wstring catalogueStatusText(const Config& config, Metric metric, const std::wstring& status);
std::wstring readingsHintText(const Config& config);
std::wstring allReadingsText(const Config& config);
// The Location page's forecast line: forecastStatus is an English key; forecastTime 0 = none.
std::wstring forecastStatusText(const Config& config, const std::wstring& forecastStatus, Seconds1601 forecastTime);
// The Location page's status line.
std::wstring locationStatusText(const Config& config, bool searchPending, const std::wstring& searchStatus,
                                const std::wstring& forecastStatus, Seconds1601 forecastTime);
// A tracker page's status line: the stored (already translated) text while its reading is on.
std::wstring trackerStatusText(const Config& config, bool trackerOn, const std::wstring& status);

// Energy fields: a rate (commas read as points) empty or 0 < rate <= 1000, a plug address empty or a
// private IPv4 address in canonical form.
enum class EnergyInputError { None, Rate, PlugAddress };
struct EnergyInput {
    EnergyInputError error = EnergyInputError::None;
    double rate = 0;
    std::wstring plugIp;
};
EnergyInput checkEnergyInput(std::wstring rateText, std::wstring plugText);
// Stores checked input; a changed rate switches Electricity cost (97) on when above 0, a changed
// address switches Smart plug (98) on when not empty.
void applyEnergyInput(Config& config, const EnergyInput& input);
// The rate as the field shows it: "%.8g", empty for 0.
std::wstring energyRateText(double rate);

// Shrink-to-fit: the factor for a font whose text is wider than the available width minus a margin; 1 when
// it fits.
double shrinkFactor(int textWidth, int availableWidth, int margin);

// Address the vessel data credit opens; empty while no provider page is configured.
const wchar_t* vesselDataProviderLink();

}  // namespace hud
