#include "core/json_read.h"

#include <cmath>

#include "core/text.h"

namespace hud {

namespace {

constexpr double kMissingNumber = 999;

const picojson::value* member(const picojson::object& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

const double* numberMember(const picojson::object& object, const char* key) {
    const picojson::value* value = member(object, key);
    if (!value || !value->is<double>()) return nullptr;
    const double& number = value->get<double>();
    return std::isfinite(number) ? &number : nullptr;
}

}  // namespace

std::wstring jsonString(const picojson::object& object, const char* key) {
    const picojson::value* value = member(object, key);
    if (!value || !value->is<std::string>()) return {};
    std::wstring text = utf8ToWide(value->get<std::string>());
    if (text.size() > kJsonStringLimit) {
        size_t cut = kJsonStringLimit;
        // Never keep half of a surrogate pair.
        if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
        text.resize(cut);
    }
    return text;
}

std::wstring jsonStringOf(const picojson::value& value, const char* key) {
    if (!value.is<picojson::object>()) return {};
    return jsonString(value.get<picojson::object>(), key);
}

double jsonNumber(const picojson::object& object, const char* key, double fallback) {
    const double* number = numberMember(object, key);
    return number ? *number : fallback;
}

std::optional<int> jsonIntInRange(const picojson::object& object, const char* key, int min, int max) {
    const double* number = numberMember(object, key);
    if (!number || *number < min || *number > max) return std::nullopt;
    return static_cast<int>(std::round(*number));  // std::round: halves away from zero
}

int jsonIntOr(const picojson::object& object, const char* key, int min, int max, int fallback) {
    const double* number = numberMember(object, key);
    if (!number || *number < min || *number > max) return fallback;
    return static_cast<int>(std::trunc(*number));
}

double jsonArrayNumber(const picojson::object& object, const char* key, size_t index) {
    const picojson::value* value = member(object, key);
    if (!value || !value->is<picojson::array>()) return kMissingNumber;
    const picojson::array& array = value->get<picojson::array>();
    if (index >= array.size() || !array[index].is<double>()) return kMissingNumber;
    double number = array[index].get<double>();
    return std::isfinite(number) ? number : kMissingNumber;
}

int precipitationChance(const picojson::object& daily, size_t index) {
    double chance = jsonArrayNumber(daily, "precipitation_probability_max", index);
    if (chance < 0 || chance > 100) return -1;
    return static_cast<int>(std::round(chance));  // halves away from zero
}

void jsonBool(const picojson::object& object, const char* key, bool& target) {
    const picojson::value* value = member(object, key);
    if (value && value->is<bool>()) target = value->get<bool>();
}

Place parsePlace(const picojson::object& object) {
    Place place;
    place.name = jsonString(object, "name");
    place.latitude = jsonNumber(object, "latitude", kMissingNumber);
    place.longitude = jsonNumber(object, "longitude", kMissingNumber);
    place.region = jsonString(object, "region");
    return place;
}

}  // namespace hud
