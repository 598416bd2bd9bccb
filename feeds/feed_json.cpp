#include "feeds/feed_json.h"

#include <cmath>

#include "core/text.h"
#include "feeds/feed_toolkit.h"

namespace hud {
namespace {

const picojson::value& sharedNull() {
    static const picojson::value null;
    return null;
}

const picojson::array& sharedEmptyArray() {
    static const picojson::array empty;
    return empty;
}

}  // namespace

picojson::value parseJson(std::string_view body) {
    if (body.empty()) return {};
    try {
        picojson::value value;
        std::string error;
        picojson::parse(value, body.begin(), body.end(), &error);
        if (!error.empty()) return {};
        return value;
    } catch (...) {
        return {};
    }
}

const picojson::value& jsonMember(const picojson::value& value, const char* name) {
    if (!value.is<picojson::object>()) return sharedNull();
    const picojson::object& object = value.get<picojson::object>();
    const auto found = object.find(name);
    return found == object.end() ? sharedNull() : found->second;
}

const picojson::array& jsonArrayOrEmpty(const picojson::value& value) {
    return value.is<picojson::array>() ? value.get<picojson::array>() : sharedEmptyArray();
}

const picojson::value& jsonElement(const picojson::value& value, size_t index) {
    const picojson::array& array = jsonArrayOrEmpty(value);
    return index < array.size() ? array[index] : sharedNull();
}

double jsonNumberLenient(const picojson::value& value, double fallback) {
    if (value.is<double>()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? number : fallback;
    }
    if (value.is<std::string>()) {
        const double number = parseNumber(value.get<std::string>());
        return std::isfinite(number) ? number : fallback;
    }
    return fallback;
}

double jsonNumberMember(const picojson::value& value, const char* name, double fallback) {
    return jsonNumberLenient(jsonMember(value, name), fallback);
}

std::wstring jsonWideMember(const picojson::value& value, const char* name) {
    const picojson::value& member = jsonMember(value, name);
    if (!member.is<std::string>()) return {};
    return utf8ToShortText(member.get<std::string>());
}

}  // namespace hud
