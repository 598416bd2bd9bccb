#include "sky/satellite_class.h"

namespace hud {
namespace {

bool startsWithAny(std::wstring_view name, std::initializer_list<std::wstring_view> prefixes) {
    for (std::wstring_view prefix : prefixes)
        if (startsWith(name, prefix)) return true;
    return false;
}

bool contains(std::wstring_view name, std::wstring_view part) { return name.find(part) != std::wstring_view::npos; }

}  // namespace

bool startsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

const wchar_t* satelliteClass(int32_t noradId, std::wstring_view name) {
    if (noradId == 25544) return L"RESEARCH LAB";
    if (noradId == 20580) return L"TELESCOPE";
    if (startsWith(name, L"STARLINK-") && contains(name, L" [DTC]")) return L"DIRECT TO CELL";
    if (startsWithAny(name, {L"STARLINK-", L"ONEWEB-", L"KUIPER-", L"QIANFAN-", L"HULIANWANG DIGUI-"}))
        return L"BROADBAND";
    if (startsWithAny(name, {L"NAVSTAR ", L"GPS ", L"BEIDOU-"}) || contains(name, L"[GLONASS")) return L"NAVIGATION";
    if (startsWithAny(name, {L"FLOCK ", L"LANDSAT ", L"ICEYE-", L"SENTINEL-2"}) || name == L"EOS-08" ||
        name == L"FORMOSAT-5")
        return L"EARTH IMAGING";
    if (startsWith(name, L"IRIDIUM ")) return L"COMMUNICATIONS";
    if (startsWith(name, L"LEMUR-")) return L"CUBESAT";
    return nullptr;
}

const wchar_t* satelliteClassOf(const SkyEntry& entry) { return satelliteClass(entry.noradId, entry.name); }

}  // namespace hud
