#include "tests/render/scene.h"

#include <cmath>
#include <map>
#include <memory>

#include "core/clock.h"
#include "core/flight_area.h"
#include "core/monitors.h"
#include "core/panel_grid.h"
#include "core/snapshot_apply.h"
#include "core/system_time.h"
#include "core/text.h"
#include "sky/jovian_view.h"
#include "sky/satellite_passes.h"
#include "sky/sky_readings.h"
#include "sky/star_chart.h"
#include "tests/sky/orbit_fixture.h"

namespace hud::test {

namespace {

// Juno's state on an orbit of its shape (perijove 1.06 Rj, apojove 90 Rj, near-polar plane), a
// given number of seconds after a perijove.
JunoSample junoOnOrbit(Seconds1601 time, double sincePerijove) {
    constexpr double kGm = 126686534.0, kRadius = 71492.0, kPi = 3.14159265358979323846;
    const double rp = 1.06 * kRadius, ra = 90 * kRadius, a = (rp + ra) / 2, e = (ra - rp) / (ra + rp);
    const double n = std::sqrt(kGm / (a * a * a));
    const double mean = n * sincePerijove;
    double ecc = mean;
    for (int i = 0; i < 30; ++i) ecc -= (ecc - e * std::sin(ecc) - mean) / (1 - e * std::cos(ecc));
    const double b = a * std::sqrt(1 - e * e), rate = n / (1 - e * std::cos(ecc));
    const double px = a * (std::cos(ecc) - e), py = b * std::sin(ecc);
    const double vx = -a * std::sin(ecc) * rate, vy = b * std::cos(ecc) * rate;
    // The orbit plane: tilted 90 degrees about x, then turned 35 degrees about the pole.
    const double tilt = 90 * kPi / 180, turn = 35 * kPi / 180;
    auto place = [&](double x, double y, double out[3]) {
        const double ox = x, oy = y * std::cos(tilt), oz = y * std::sin(tilt);
        out[0] = ox * std::cos(turn) - oy * std::sin(turn);
        out[1] = ox * std::sin(turn) + oy * std::cos(turn);
        out[2] = oz;
    };
    double position[3], velocity[3];
    place(px, py, position);
    place(vx, vy, velocity);
    return {time, position[0], position[1], position[2], velocity[0], velocity[1], velocity[2]};
}

// Built once: the producers are the same every sample.
const std::map<Metric, Instrument>& sceneSky() {
    static const std::map<Metric, Instrument> sky = [] {
        const Place place = sceneConfig().place;
        std::map<Metric, Instrument> out;
        computeSkyReadings(out, place, kSceneTime);
        out[kStarChartReading] = buildStarChart(place, kSceneTime);
        out[kJunoDashboard] = sceneJovianView(place, kSceneTime);
        out[kSpaceStations] = sceneStationView(kSceneTime);
        out[kDeepSpaceNetwork] = sceneDeepSpaceLinks(kSceneTime);
        return out;
    }();
    return sky;
}

void addSceneSky(Model& model) {
    for (Metric m :
         {kMoonReading, kPlanetsReading, kStarChartReading, kJunoDashboard, kSpaceStations, kDeepSpaceNetwork}) {
        const auto found = sceneSky().find(m);
        if (found != sceneSky().end()) model.instruments[m] = found->second;
    }
}

ReadingEntry nearbyEntry(const wchar_t* title, double distance, double bearing, double value, Seconds1601 time) {
    ReadingEntry e;
    e.title = title;
    e.distance = distance;
    e.bearing = bearing;
    e.value = value;
    e.time = time;
    return e;
}

// Four radar frames with two rain cells drifting east, made once.
const std::vector<RadarFrame>& sceneRadarFrames() {
    static const std::vector<RadarFrame> frames = [] {
        std::vector<RadarFrame> out;
        for (int f = 0; f < 4; ++f) {
            RadarFrame frame(kRadarFrameSize * kRadarFrameSize, 0);
            for (int y = 0; y < kRadarFrameSize; ++y)
                for (int x = 0; x < kRadarFrameSize; ++x) {
                    const double a = std::hypot(x - 90.0 - 6 * f, y - 110.0) / 38;
                    const double b = std::hypot(x - 170.0, y - 70.0 - 5 * f) / 24;
                    const double rain = 1 - std::min(a, b);
                    if (rain <= 0) continue;
                    const uint32_t alpha = static_cast<uint32_t>(60 + 150 * rain);
                    const uint32_t r = rain > 0.6 ? 230 : 30, g = rain > 0.6 ? 0 : 200, blue = 60;
                    frame[static_cast<size_t>(y) * kRadarFrameSize + x] =
                        alpha << 24 | (r * alpha / 255) << 16 | (g * alpha / 255) << 8 | (blue * alpha / 255);
                }
            out.push_back(std::move(frame));
        }
        return out;
    }();
    return frames;
}

void addSceneMaps(Model& model) {
    Instrument quakes;
    quakes.layout = kNearbyScope;
    quakes.source = L"USGS";
    quakes.dataTime = kSceneTime - 300;
    quakes.entries = {nearbyEntry(L"M4.6 Izu Islands", 58, 185, 4.6, kSceneTime - 3600),
                      nearbyEntry(L"M3.1 Chiba", 31, 95, 3.1, kSceneTime - 5 * 3600),
                      nearbyEntry(L"M5.2 Ibaraki", 88, 40, 5.2, kSceneTime - 14 * 3600),
                      nearbyEntry(L"M2.4 Tokyo Bay", 12, 60, 2.4, kSceneTime - 20 * 3600),
                      nearbyEntry(L"M6.1 off Boso", 95, 130, 6.1, kSceneTime - 30 * 3600)};
    model.instruments[kEarthquakes] = quakes;

    // The radar keeps its frames from sample to sample, as between two fetches.
    if (model.instruments.count(kWeatherRadar) == 0) {
        Instrument radar;
        radar.layout = kRadarScope;
        radar.source = L"RainViewer";
        radar.radarFrames = sceneRadarFrames();
        radar.dataTime = kSceneTime - 1800;
        for (int f = 0; f < 4; ++f) radar.frameTimes.push_back(kSceneTime - 600 * (3 - f));
        model.instruments[kWeatherRadar] = radar;
    }

    Instrument dayNight;
    dayNight.layout = kWorldMap;
    dayNight.source = L"Astronomy";
    dayNight.pointVertical = -21.5;
    dayNight.pointHorizontal = 35;
    dayNight.dataTime = kSceneTime;
    model.instruments[kDayNightReading] = dayNight;

    Instrument restrictions;
    restrictions.layout = kNearbyScope;
    restrictions.source = L"FAA";
    ReadingEntry stadium = nearbyEntry(L"Stadium", 9, 20, 0, 0);
    auto area = std::make_shared<FlightArea>();
    area->rings = {{{0, 5.5f}, {6, 5.5f}, {6, 11.5f}, {0, 11.5f}}};
    area->windows = {{kSceneTime - 1200, kSceneTime + 5400}};
    stadium.area = area;
    stadium.subtitle = L"SFC-3000 FT";
    restrictions.entries = {stadium};
    model.instruments[kFlightRestrictions] = restrictions;
}

// Aircraft, vessels and satellites around the place; the states stay fresh for the whole run.
void addSceneTraffic(Model& model) {
    FlightGridState& flights = model.flights;
    flights.ok = true;
    flights.nextFetchMs = ~0ull;
    flights.fetchedAt = kSceneTime - 40;
    const wchar_t* calls[10] = {L"JAL516", L"ANA23",  L"SKY711",  L"APJ162", L"JJP551",
                                L"UAL837", L"CPA521", L"KAL2708", L"ADO19",  L"SFJ45"};
    for (int i = 0; i < 10; ++i) {
        Aircraft a;
        a.callsign = calls[i];
        a.distanceMi = 1.5 + 1.6 * i;
        a.directionDeg = std::fmod(37.0 * i + 15, 360);
        a.trackDeg = std::fmod(70.0 * i + 200, 360);
        flights.aircraft.push_back(a);
    }
    MarineTrafficState& marine = model.marine;
    marine.ok = true;
    marine.nextFetchMs = ~0ull;
    marine.fetchedAt = kSceneTime - 120;
    const wchar_t* names[6] = {L"SUNFLOWER KIRISHIMA", L"TOKYO BAY FERRY", L"NYK VEGA",
                               L"ONE HARMONY",         L"HIKAWA MARU",     L"PACIFIC VENUS"};
    for (int i = 0; i < 6; ++i) {
        Vessel v;
        v.name = names[i];
        v.distanceMi = 1 + 2.1 * i;
        v.bearingDeg = std::fmod(45.0 * i + 100, 360);
        v.courseDeg = v.headingDeg = std::fmod(60.0 * i + 30, 360);
        v.speedKn = i % 3 ? 11 : 0;
        v.stationary = i % 3 == 0;
        marine.recent.push_back(v);
    }
    SatelliteGridState& satellites = model.satellites;
    satellites.sky.computedAt = nowSeconds();
    satellites.nextRefresh = ~0ull;
    satellites.sky.entries = {{L"ISS (ZARYA)", 25544, 412, 220, 62},   {L"CSS (TIANHE)", 48274, 690, 140, 31},
                              {L"STARLINK-30211", 58012, 540, 20, 48}, {L"NOAA 19", 33591, 1480, 300, 12},
                              {L"HST", 20580, 760, 260, 28},           {L"STARLINK-1093", 44935, 600, 330, 40}};
}

void percent(ReadingSlot& slot, double value, const wchar_t* title, const wchar_t* japanese, const wchar_t* shortName,
             const wchar_t* label, const std::wstring& detail) {
    slot.setPercent(value, title, japanese, shortName, label, detail);
}

}  // namespace

SystemSnapshot sceneSnapshot(int step) {
    SystemSnapshot s;
    const double wave = std::sin(step * 0.7);
    percent(s.slots[kCpuLoad], 34 + 18 * wave, L"PROCESSOR", L"演算負荷", L"CPU", L"30s PEAK", L"61%");
    percent(s.slots[kMemory], 58 + 2 * wave, L"MEMORY", L"記憶領域", L"RAM", L"IN USE", L"18.6 / 32 GB");
    s.slots[kMemory].capacity = 32;
    ReadingSlot drive;
    drive.setPercent(71, L"LOCAL DISK", L"記憶装置", L"C:", L"C: FREE", L"276 GB");
    drive.noteText = L"Windows";
    drive.capacity = 953;
    s.drives.push_back(drive);
    s.slots[kDownload].setThroughput(2400000 + 900000 * wave, true);
    s.slots[kUpload].setThroughput(180000 + 60000 * wave, false);
    percent(s.slots[kGpuLoad], 22 + 10 * wave, L"GRAPHICS", L"描画負荷", L"GPU", L"ADAPTER", L"RTX 4070");
    ReadingSlot& processes = s.slots[kProcesses];
    processes.title = L"PROCESSES";
    processes.titleJapanese = L"処理数";
    processes.shortTitle = L"PROC";
    processes.value = 287;
    processes.valueText = L"287";
    processes.unit = L"procs";
    processes.detailLabel = L"THREADS";
    processes.detailValue = L"4012";
    processes.secondaryLabel = L"PROCESSES";
    processes.secondaryValue = L"287";
    percent(s.slots[kVolume], 65, L"VOLUME", L"音量", L"VOL", L"OUTPUT", L"Speakers");
    ReadingSlot& idle = s.slots[kIdleTime];
    idle.title = L"IDLE TIME";
    idle.titleJapanese = L"待機時間";
    idle.shortTitle = L"IDLE";
    idle.valueText = L"4";
    idle.value = 4;
    idle.unit = L"min";
    idle.secondaryLabel = L"IDLE TIME";
    idle.secondaryValue = L"4";
    idle.secondaryUnit = L"min";
    idle.detailLabel = L"INPUT";
    idle.detailValue = L"keyboard";
    ReadingSlot& weather = s.slots[kWeather];
    weather.title = L"WEATHER";
    weather.titleJapanese = L"気象";
    weather.shortTitle = L"WX";
    weather.value = 18.5;
    weather.valueText = L"18.5";
    weather.unit = L"°C";
    weather.detailLabel = L"WIND";
    weather.detailValue = L"12 km/h NW";
    for (Metric m : {kLocalClock, kUptime, kDate}) {
        s.slots[m].title = kBuiltinNames[m];
        s.slots[m].valueText = L"1";
    }
    s.systemInfo.architecture = L"x64";
    s.systemInfo.rows = {
        {L"OS", L"Windows 11 Pro 24H2"}, {L"BLD", L"26100.2605"}, {L"CPU", L"Ryzen 7 7800X3D"}, {L"THR", L"16"},
        {L"GPU", L"GeForce RTX 4070"},   {L"RAM", L"32 GB"},      {L"RATE", L"144 Hz"}};
    static const int codes[7] = {0, 2, 3, 61, 53, 75, 96};
    for (int d = 0; d < 7; ++d) {
        DayForecast day;
        day.date = (kSceneTime + 86400ull * d) / 86400 * 86400;  // midnight UTC
        day.maxC = 21 - d * 0.8;
        day.minC = 12 - d * 0.5;
        day.weatherCode = codes[d];
        day.precipitationPct = d == 3 ? -1 : d * 12;
        s.forecastDays.push_back(day);
    }
    s.network = {L"Intel Ethernet I226-V", L"192.168.1.24", L"2.5 Gb/s", L"203.0.113.57", 7};
    s.sensors.temperatures = {{L"CPU", 61, 0, 95}, {L"GPU", 54, 0, 90}, {L"SSD", 43, 0, 70}};
    s.sensors.fans = {{L"FAN", 1180, 1, 0}};
    s.mediaTitle = L"Clair de Lune (Suite bergamasque, L. 75) — Remastered Edition";
    s.mediaArtist = L"Claude Debussy";
    s.mediaPosition = 125 + step;
    s.mediaDuration = 312;
    s.audioPeak = 0.4f + 0.2f * static_cast<float>(wave);
    return s;
}

void addSceneInstruments(Model& model, int step) {
    const double wave = std::sin(step * 0.7);
    Instrument gpu;
    gpu.layout = kValueHistory;
    gpu.value = formatWide(L"%.1f", 6.2 + wave);
    gpu.unit = L"GB";
    gpu.source = L"NVML";
    gpu.caption = L"of 12 GB";
    for (int i = 0; i < 30; ++i) gpu.series.push_back(50 + 8 * std::sin((i + step) * 0.4));
    gpu.dataTime = kSceneTime;
    model.instruments[kGpuMemory] = gpu;

    Instrument power;
    power.layout = kValueHistory;
    power.value = formatWide(L"%.0f", 212 + 30 * wave);
    power.unit = L"W";
    power.source = L"PC sensors";
    power.caption = L"estimate";
    for (int i = 0; i < 30; ++i) {
        power.series.push_back(200 + 40 * std::sin((i + step) * 0.5));
        power.series2.push_back(150 + 20 * std::cos((i + step) * 0.3));
    }
    power.dataTime = kSceneTime;
    model.instruments[kPcPower] = power;

    Instrument air;
    air.layout = kLayoutNone;
    air.value = L"42";
    air.unit = L"US AQI";
    air.index = 42;
    air.source = L"Open-Meteo";
    air.dataTime = kSceneTime - 600;
    model.instruments[kAirQuality] = air;

    Instrument mix;
    mix.layout = kGenerationMix;
    mix.series = {9200, 4100, 2200, 6800, 1900, 700};
    mix.source = L"California ISO";
    mix.dataTime = kSceneTime - 300;
    model.instruments[kGenerationMixReading] = mix;

    Instrument events;
    events.layout = kList;
    for (int i = 0; i < 7; ++i) {
        ReadingEntry e;
        e.title = i % 2 ? L"QUAKE M4.6" : L"THERMAL HIGH";
        e.subtitle = i % 2 ? L"Izu Islands" : L"CPU 96 °C";
        e.time = kSceneTime - 900 * (i + 1);
        events.entries.push_back(e);
    }
    events.dataTime = kSceneTime - 60;
    model.instruments[kEventHistory] = events;

    Instrument hf;
    hf.layout = kBars;
    hf.value = L"Fair";
    hf.unit = L"SFI 142";
    hf.source = L"HamQSL";
    hf.series = {0.2, 0.45, 0.7, 0.9, 0.6, 0.35, 0.15, 0.5};
    hf.dataTime = kSceneTime - 1200;
    model.instruments[kHfPropagation] = hf;

    Instrument clock;
    clock.layout = kLayoutNone;
    clock.value = L"JD 2460981.5";
    clock.source = L"UTC";
    clock.zoneCaption = true;
    clock.dataTime = kSceneTime;
    model.instruments[kJulianDate] = clock;

    Instrument tides;
    tides.layout = kValueHistory;
    tides.source = L"NOAA CO-OPS";
    for (int i = 0; i < 2; ++i) {
        ReadingEntry e;
        e.title = i ? L"LOW" : L"HIGH";
        e.subtitle = i ? L"0.3 ft" : L"5.8 ft";
        e.time = kSceneTime + 3600 * (i * 6 + 2);
        tides.entries.push_back(e);
    }
    for (int i = 0; i < 24; ++i) tides.series.push_back(3 + 2.8 * std::sin(i * 0.52));
    tides.dataTime = kSceneTime - 1800;
    model.instruments[kTides] = tides;

    addSceneMaps(model);
    addSceneSky(model);
}

Instrument sceneJovianView(const Place& place, Seconds1601 now) {
    Instrument juno;
    juno.jovian = std::make_shared<JovianView>();
    const Seconds1601 perijove = now - 4 * 3600;
    for (int i = -18; i <= 18; ++i) {
        const Seconds1601 t = now + static_cast<Seconds1601>(600ll * i);
        juno.jovian->samples.push_back(junoOnOrbit(t, static_cast<double>(t) - static_cast<double>(perijove)));
    }
    juno.jovian->perijoves = {{75, perijove}, {76, perijove + 33 * 86400 + 11 * 3600}};
    updateJovianView(juno, place, now);
    return juno;
}

Instrument sceneStationView(Seconds1601 now) {
    SatelliteGridState grid;
    grid.sky.place = sceneConfig().place;
    grid.sky.computedAt = now;
    grid.sky.crew = std::make_shared<CrewOrbits>(CrewOrbits{{test::issElements(static_cast<double>(now) - 1800)}});
    return buildStationView(grid, now);
}

Instrument sceneDeepSpaceLinks(Seconds1601 now) {
    Instrument dsn;
    dsn.layout = kDeepSpace;
    dsn.dataTime = now - 5;
    DsnLink voyager{L"Canberra", L"DSS43", L"VGR2", L"X", 38.2, 112.4, 160, -157.4, true, false, {}};
    for (int i = 0; i < 24; ++i) voyager.powerHistory.push_back(-157.9 + 0.6 * std::sin(i * 0.45));
    DsnLink webb{L"Madrid", L"DSS63", L"JWST", L"S", 22.5, 243.0, 28000, 18.5, false, true, {}};
    DsnLink mars{L"Goldstone", L"DSS14", L"M20", L"X", 61.0, 201.3, 2000000, -121.6, true, true, {}};
    for (int i = 0; i < 9; ++i) mars.powerHistory.push_back(-122.5 + 0.25 * i + (i % 3 == 0 ? 0.4 : 0));
    dsn.links = {voyager, webb, mars};
    return dsn;
}

Config sceneConfig() {
    Config config;
    config.scale = 150;
    config.columns = 10;
    config.rows = 10;
    config.place = Place{L"Yokohama", 35.4437, 139.638, L""};
    return config;
}

void buildSceneBoard(Model& model, const Config& config, int samples, uint64_t firstTickMs) {
    MonitorEntry monitor;
    monitor.deviceName = L"\\\\.\\DISPLAY1";
    monitor.workArea = {0, 0, 1920, 1080};
    monitor.primary = true;
    model.board.grid = computeGrid(monitor, config);
    model.board.seed(7);
    for (int i = 0; i < samples; ++i) {
        addSceneInstruments(model, i);
        applySnapshot(model, config, sceneSnapshot(i), ApplyTime{firstTickMs + 1000ull * i, kSceneTime + i}, true,
                      false);
    }
    addSceneTraffic(model);
}

}  // namespace hud::test
