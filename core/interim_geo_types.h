#pragma once
// INTERIM: stand-ins for the core types until the foundation's core lands; removed then.
#include <windows.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hud {

using Metric = uint32_t;

struct Place {
    std::wstring name;
    double latitude = 0, longitude = 0;
    std::wstring region;
    bool valid() const { return !name.empty() && std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180; }
};

struct PolylinePoint { int32_t longitude; int32_t latitude; };

struct ReadingRow {
    std::wstring label, value, unit;
    uint64_t time = 0;
    bool showDate = false;
};

struct AprsReport {
    int sourceKind = 0;
    std::wstring label, text, packet;
    std::vector<std::wstring> lines;
};

struct FlightArea;

inline double distanceMiles(double lat1, double lon1, double lat2, double lon2) {
    const double r = 3.14159265358979323846 / 180;
    double dphi = (lat2 - lat1) * r, dl = (lon2 - lon1) * r;
    double h = std::sin(dphi / 2) * std::sin(dphi / 2) + std::cos(lat1 * r) * std::cos(lat2 * r) * std::sin(dl / 2) * std::sin(dl / 2);
    h = std::fmin(1, std::fmax(0, h));
    return 7917.52 * std::asin(std::sqrt(h));
}
inline double bearingDegrees(const Place& p, double lat, double lon) {
    const double r = 3.14159265358979323846 / 180;
    double p1 = p.latitude * r, p2 = lat * r, dl = (lon - p.longitude) * r;
    double t = std::atan2(std::sin(dl) * std::cos(p2), std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)) / r;
    t = std::fmod(t + 360, 360);
    if (t >= 360) t = 0;
    return t;
}

struct ReadingEntry {
    std::wstring title, subtitle;
    std::vector<ReadingRow> rows;
    double distance = 0, bearing = 0, latitude = 0, longitude = 0, value = 0;
    uint64_t time = 0, eventTime = 0, alertUntil = 0;
    bool showDate = false;
    std::shared_ptr<FlightArea> area;
    std::shared_ptr<AprsReport> report;
};

struct Instrument {
    int layout = 0;
    std::wstring value, unit, source, caption;
    std::vector<ReadingRow> rows;
    std::vector<ReadingEntry> entries;
    std::vector<std::vector<PolylinePoint>> polylines;
    uint64_t dataTime = 0, eventTime = 0;
    int index = -1;
    void addRow(const std::wstring& label, const std::wstring& v, const std::wstring& u) {
        if (v.empty() || rows.size() >= 4) return;
        rows.push_back({label, v, u});
    }
    void addNearby(const Place& place, ReadingEntry entry, unsigned maxCount, double maxMiles) {
        if (maxCount == 0 || !(std::fabs(entry.latitude) <= 90) || !(std::fabs(entry.longitude) <= 180) || entry.title.empty()) return;
        entry.distance = distanceMiles(place.latitude, place.longitude, entry.latitude, entry.longitude);
        if (!std::isfinite(entry.distance) || entry.distance > maxMiles) return;
        if (entries.size() >= maxCount) {
            const auto& last = entries.back();
            bool na = entry.alertUntil != 0, la = last.alertUntil != 0;
            if (na != la) { if (!na) return; }
            else if (!(entry.distance < last.distance)) return;
        }
        entry.bearing = bearingDegrees(place, entry.latitude, entry.longitude);
        size_t lo = 0, hi = entries.size();
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            const auto& e = entries[mid];
            bool na = entry.alertUntil != 0, ea = e.alertUntil != 0;
            bool before = (na != ea) ? na : entry.distance < e.distance;
            if (before) hi = mid; else lo = mid + 1;
        }
        entries.insert(entries.begin() + lo, std::move(entry));
        if (entries.size() > maxCount) entries.pop_back();
        layout = 2;
    }
    bool isEmpty() const { return value.empty() && entries.empty() && rows.empty(); }
};

struct Config {
    Place place;
    int radioModes = 15;
    int radioBands = 7;
};

inline std::wstring utf8ToShortText(std::string_view bytes) {
    if (bytes.size() > 320) bytes = bytes.substr(0, 320);
    if (bytes.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), w.data(), n);
    for (auto& c : w) if (c < 0x20) c = L' ';
    return w;
}
inline std::wstring utf8ToDisplayText(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > 4096) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), w.data(), n);
    for (auto& c : w) if (c < 32 || c == 127) c = L' ';
    return w;
}
inline std::shared_ptr<AprsReport> makeAprsReport(int kind, std::wstring label, std::wstring text, std::wstring packet) {
    auto r = std::make_shared<AprsReport>();
    r->sourceKind = kind; r->label = std::move(label); r->text = std::move(text); r->packet = std::move(packet);
    return r;
}

uint64_t parseIsoUtc(const std::wstring& text);
inline uint64_t nowSeconds() {
    FILETIME ft; GetSystemTimeAsFileTime(&ft);
    return ((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000000ull;
}
template <typename... A>
std::wstring formatWide(const wchar_t* f, A... a) {
    wchar_t b[256] = {};
    _snwprintf(b, 255, f, a...);
    return b;
}
inline std::wstring configFilePath(bool perUser) {
    wchar_t p[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, p, MAX_PATH);
    std::wstring s(p, n);
    size_t cut = s.find_last_of(L"\\/");
    return s.substr(0, cut + 1) + L"vantorel.json";
}
uint32_t metricRefreshSeconds(Metric m);

}  // namespace hud
