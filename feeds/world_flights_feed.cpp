#include <cstdint>
#include <string_view>

#include "core/builtin_settings.h"
#include "core/text.h"
#include "feeds/feed_toolkit.h"
#include "feeds/inline_feeds.h"

namespace hud {
namespace {

// "%u": blanks, then at least one digit, groups of three after a comma read as part of the
// number ("9,512"); the value saturates above the range that matters.
bool scanCount(std::string_view text, uint64_t& out) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    uint64_t value = 0;
    const auto isDigit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    for (; isDigit(i); ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull + 1;
        if (i + 1 < text.size() && text[i + 1] == ',' && isDigit(i + 2) && isDigit(i + 3) && isDigit(i + 4) &&
            !isDigit(i + 5))
            ++i;  // a group separator
    }
    out = value;
    return true;
}

}  // namespace

std::string fetchFromRole(FetchFunction fetch, ServiceRole role, const std::wstring& pathAndQuery) {
    const wchar_t* host = serviceHost(role);
    if (!fetch || !*host) return {};
    return fetch(host, pathAndQuery);
}

void fetchWorldFlights(InstrumentMap& readings, FetchFunction fetch) {
    const std::string body = fetchFromRole(fetch, ServiceRole::WorldFlightCount, L"/live");
    const size_t sentence = body.find("aircraft tracked and aircraft on the ground right now");
    if (sentence == std::string::npos) return;
    const std::string text = textBetween(std::string_view(body).substr(sentence), "<dd>", "</dd>");
    const size_t dot = text.find("\xC2\xB7");
    if (dot == std::string::npos) return;
    uint64_t tracked = 0, ground = 0;
    if (!scanCount(text, tracked) || !scanCount(std::string_view(text).substr(dot + 2), ground)) return;
    if (tracked < ground || tracked > 1000000) return;

    Instrument& reading = readings[kWorldFlights];
    reading.value = formatWide(L"%llu", static_cast<unsigned long long>(tracked));
    reading.unit = L"ADS-B";
    reading.source = worldFlightsDomain();
    reading.addRow(L"GROUND", formatFixed(static_cast<double>(ground), 0), L"");
    reading.addRow(L"AIRBORNE", formatFixed(static_cast<double>(tracked - ground), 0), L"");
}

}  // namespace hud
