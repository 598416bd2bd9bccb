#include "app/about_text.h"

#include "core/text.h"

namespace hud {
namespace {

std::wstring bytesAsCharacters(const std::string& bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) out += static_cast<wchar_t>(c);
    return out;
}

// Trailing spaces and a CR are dropped from each line.
std::wstring trimLine(std::wstring line) {
    while (!line.empty() && (line.back() == L'\r' || line.back() == L' ' || line.back() == L'\t')) line.pop_back();
    return line;
}

bool startsListItem(const std::wstring& line) {
    size_t i = line.find_first_not_of(L' ');
    if (i == std::wstring::npos) return false;
    return line[i] == L'-' || line[i] == L'*' || (iswdigit(line[i]) && i + 1 < line.size() && line[i + 1] == L'.');
}

}  // namespace

std::wstring aboutCredits(const wchar_t* version) {
    std::wstring text = L"Vantorel ";
    text += version;
    text += L"  \u00B7  heads-up display for the Windows desktop\r\n";
    text +=
        L"Maps: Natural Earth (public domain). Cities: GeoNames (CC BY 4.0).\r\n"
        L"Airports: OpenFlights (ODbL 1.0). Countries: mledoze/countries (ODbL 1.0).\r\n"
        L"Tide stations: NOAA CO-OPS via the Neaps tide database (MIT).\r\n"
        L"Orbit data: CelesTrak. Launch schedule: The Space Devs.\r\n"
        L"Weather, hazard, space and traffic readings: the public services named on each tile.\r\n"
        L"Additional sources and licenses in INSTRUMENTS.md\r\n"
        L"Sun, Moon and planets: Astronomy Engine by Don Cross (MIT). Star catalogue: D3-Celestial by Olaf Frohn (BSD).\r\n"
        L"JSON parser: picojson by Cybozu Labs and Kazuho Oku (BSD).\r\n";
    return text;
}

std::wstring reflowParagraphs(const std::wstring& text) {
    std::wstring out;
    std::wstring paragraph;
    auto flush = [&] {
        if (paragraph.empty()) return;
        out += paragraph;
        out += L"\r\n";
        paragraph.clear();
    };
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = trimLine(text.substr(start, end - start));
        if (line.empty()) {
            flush();
            if (!out.empty() && (out.size() < 4 || out.compare(out.size() - 4, 4, L"\r\n\r\n") != 0)) out += L"\r\n";
        } else if (paragraph.empty() || startsListItem(line)) {
            flush();
            paragraph = line;
        } else {
            size_t first = line.find_first_not_of(L' ');
            paragraph += L' ';
            paragraph += line.substr(first);
        }
        start = end + 1;
    }
    flush();
    while (out.size() >= 4 && out.compare(out.size() - 4, 4, L"\r\n\r\n") == 0) out.resize(out.size() - 2);
    return out;
}

std::wstring aboutText(const wchar_t* version, const AboutResources& resources) {
    std::wstring text = aboutCredits(version);
    text += L"\r\n";
    text += reflowParagraphs(bytesAsCharacters(resources.jsonLicense));
    for (const std::string* more : {&resources.astronomyLicense, &resources.skyLicense, &resources.dataAttribution}) {
        if (more->empty()) continue;
        text += L"\r\n";
        text += reflowParagraphs(utf8ToWide(*more));
    }
    return text;
}

}  // namespace hud
