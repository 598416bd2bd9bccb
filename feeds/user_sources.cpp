#include "feeds/user_sources.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/aprs_report.h"
#include "core/clock.h"
#include "core/config_file.h"
#include "core/packet_text.h"
#include "core/text.h"
#include "feeds/csv_line.h"
#include "feeds/nearby_lists.h"

namespace hud {

namespace {

constexpr uint64_t kReentryHorizonSeconds = 5184000;  // 60 days

// Cells of one row by column name; a missing column reads as empty.
struct SourceRow {
    const std::map<std::string, size_t>& columns;
    const std::vector<std::string>& cells;

    bool has(const char* name) const { return columns.count(name) != 0; }
    const std::string& raw(const char* name) const {
        static const std::string empty;
        auto it = columns.find(name);
        return it != columns.end() && it->second < cells.size() ? cells[it->second] : empty;
    }
    std::wstring text(const char* name) const { return utf8ToShortText(raw(name)); }
};

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

bool isSingleValueMetric(Metric metric) {
    return metric == kGpuMemory || metric == kDriveHealth || metric == kLocalInference || metric == kUpsTelemetry ||
           metric == kWorldFlights;
}

bool usedWhateverTime(Metric metric) {
    return metric == kHamRepeaters || metric == kAmFmRadio || metric == kCellTowers;
}

void addReentry(Instrument& reading, ReadingEntry entry, const SourceRow& row) {
    entry.eventTime = entry.time;
    entry.showDate = true;
    entry.rows.push_back({L"WINDOW", row.text("window"), L""});
    entry.rows.push_back({L"NORAD", row.text("norad"), L""});
    reading.layout = 7;
    reading.entries.push_back(std::move(entry));
    std::stable_sort(reading.entries.begin(), reading.entries.end(),
                     [](const ReadingEntry& a, const ReadingEntry& b) { return a.time < b.time; });
    if (reading.entries.size() > 10) reading.entries.pop_back();
    reading.eventTime = reading.entries.front().time;
}

void addSingleValue(std::map<Metric, Instrument>& result, Metric metric, const SourceRow& row,
                    const std::wstring& title, const std::wstring& subtitle, uint64_t time) {
    Metric target = metric;
    if (metric == kGpuMemory) {
        const std::string& sensor = row.raw("sensor");
        if (sensor == "cpu")
            target = 59;
        else if (sensor == "gpu")
            target = 58;
    }
    Instrument& reading = result[target];
    reading.value = title;
    reading.source = subtitle;
    reading.dataTime = time;
    for (const char* column : kSourceValueColumns) {
        if (!row.has(column)) continue;
        std::wstring value = row.text(column);
        if (!value.empty()) reading.addRow(utf8ToShortText(column), value, L"");
    }
}

void addNearbyRow(std::map<Metric, Instrument>& result, Metric metric, const SourceRow& row, const Config& config,
                  ReadingEntry entry) {
    double latitude = 0, longitude = 0;
    if (!parseNumberStrict(row.raw("latitude"), latitude) || !parseNumberStrict(row.raw("longitude"), longitude))
        return;
    entry.latitude = latitude;
    entry.longitude = longitude;
    if (metric == kHamRepeaters) {
        double f = 0, offset = 0;
        if (!parseNumberStrict(row.raw("frequency"), f)) return;
        if (!parseNumberStrict(row.raw("offset"), offset)) offset = 0;
        if (f < 100000) {
            f *= 1e6;
            offset *= 1e6;
        }
        if (row.raw("duplex") == "-") offset = -std::fabs(offset);
        std::wstring tone = row.text("rtonefreq");
        if (tone.empty()) tone = row.text("tone");
        addRepeaterEntry(result[kHamRepeaters], config, std::move(entry), f, offset, tone, row.text("mode"));
        return;
    }
    for (const char* column : kSourceEntryColumns) {
        if (entry.rows.size() > 3) break;
        if (!row.has(column)) continue;
        std::wstring value = row.text(column);
        if (!value.empty()) entry.rows.push_back({utf8ToShortText(column), value, L""});
    }
    if (metric == kAprsTraffic) {
        std::wstring text = utf8ToDisplayText(row.raw("message"));
        std::wstring label = L"MESSAGE";
        if (!text.empty()) {
            if (entry.subtitle.empty()) entry.subtitle = L"APRS";
        } else {
            text = utf8ToDisplayText(row.raw("description"));
            label = L"COMMENT";
            entry.subtitle = L"APRS";
        }
        entry.report = std::make_shared<AprsReport>(2, std::move(text), utf8ToDisplayText(row.raw("packet")), label);
        result[kAprsTraffic].addNearby(config.place, std::move(entry), 10, 500);
        return;
    }
    result[metric].addNearby(config.place, std::move(entry), 10, 175);
}

}  // namespace

std::wstring sourcesFolder() {
    std::wstring path = configFilePath(false);
    size_t cut = path.find_last_of(L"\\/");
    path.resize(cut == std::wstring::npos ? 0 : cut + 1);
    return path + L"HUD-sources\\";
}

std::wstring sourceFilePath(const wchar_t* fileName) {
    std::wstring name = fileName ? fileName : L"";
    if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"\\/:") != std::wstring::npos) return {};
    return sourcesFolder() + name;
}

bool readSourceFile(const std::wstring& path, std::string& bytes) {
    bytes.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = false;
    LARGE_INTEGER size{};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
        uint64_t(size.QuadPart) <= kSourceFileMaxBytes) {
        bytes.resize(size_t(size.QuadPart));
        DWORD read = 0;
        ok = bytes.empty() ||
             (ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size());
    }
    CloseHandle(file);
    if (!ok) bytes.clear();
    return ok;
}

void readSourceText(std::map<Metric, Instrument>& result, std::string_view text, Metric metric, const Config& config,
                    uint64_t now) {
    if (text.size() > kSourceFileMaxBytes) return;
    size_t headerEnd = text.find('\n');
    std::string_view header = text.substr(0, headerEnd);
    if (header.size() >= 3 && header.substr(0, 3) == "\xEF\xBB\xBF") header.remove_prefix(3);
    if (header.empty() && headerEnd == std::string_view::npos) return;
    std::map<std::string, size_t> columns;
    std::vector<std::string> names = splitCsvLine(header, ',');
    for (size_t i = 0; i < names.size(); ++i) columns[lowerAscii(names[i])] = i;

    std::set<Metric> existed;
    for (const auto& [id, reading] : result) existed.insert(id);
    const MetricInfo* info = findMetricInfo(metric);
    uint64_t keepSeconds = std::max<uint64_t>(2ull * (info ? info->refreshSeconds : 0), 300);

    size_t pos = headerEnd == std::string_view::npos ? text.size() : headerEnd + 1;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.size() > kSourceLineMaxBytes) continue;
        std::vector<std::string> cells = splitCsvLine(line, ',');
        SourceRow row{columns, cells};
        std::wstring title = row.text("name");
        if (title.empty()) title = row.text("callsign");
        if (title.empty()) continue;
        std::wstring subtitle = row.text("description");
        uint64_t time = parseIsoUtc(row.text("utc"));
        ReadingEntry entry;
        entry.title = title;
        entry.subtitle = subtitle;
        entry.time = time;
        if (metric == kReentries) {
            if (!(now < time && time <= now + kReentryHorizonSeconds)) continue;
            addReentry(result[kReentries], std::move(entry), row);
            continue;
        }
        bool fresh = time != 0 && time <= now + 60 && time + keepSeconds >= now;
        if (!fresh && !usedWhateverTime(metric)) continue;
        if (isSingleValueMetric(metric)) {
            addSingleValue(result, metric, row, title, subtitle, time);
            continue;
        }
        addNearbyRow(result, metric, row, config, std::move(entry));
    }
    // A reading this file created but left without content is not a reading.
    for (auto it = result.begin(); it != result.end();) {
        if (!existed.count(it->first) && it->second.isEmpty())
            it = result.erase(it);
        else
            ++it;
    }
}

void readSourceCsv(std::map<Metric, Instrument>& result, const std::wstring& path, Metric metric, const Config& config,
                   uint64_t now) {
    std::string bytes;
    if (!readSourceFile(path, bytes)) return;
    readSourceText(result, bytes, metric, config, now);
}

}  // namespace hud
