#pragma once
#include <picojson.h>

#include <cstddef>
#include <optional>
#include <string>

#include "core/place.h"

namespace hud {

// Member readers for JSON from files and services. None of them throws: every access checks
// the type first, and a missing or mistyped member gives the stated fallback.

// Longest text a member reader returns, in UTF-16 code units.
constexpr size_t kJsonStringLimit = 120;

// A string member as wide text, cut to 120 characters; empty when missing, not a string or
// not valid UTF-8.
std::wstring jsonString(const picojson::object& object, const char* key);
// The same for a value that may not be an object (empty then).
std::wstring jsonStringOf(const picojson::value& value, const char* key);
// A number member (always finite once parsed), else the fallback.
double jsonNumber(const picojson::object& object, const char* key, double fallback);
// A number member within [min, max], rounded half away from zero; no value otherwise.
std::optional<int> jsonIntInRange(const picojson::object& object, const char* key, int min, int max);
// A number member within [min, max], truncated toward zero; the fallback otherwise.
int jsonIntOr(const picojson::object& object, const char* key, int min, int max, int fallback);
// The number at `index` of an array member; 999 when missing or not a number.
double jsonArrayNumber(const picojson::object& object, const char* key, size_t index);
// A day's "precipitation_probability_max" of a forecast's daily object, rounded half away
// from zero; -1 unless it lies within 0..100.
int precipitationChance(const picojson::object& daily, size_t index);
// Assigns a member to `target` only when the member is a JSON boolean.
void jsonBool(const picojson::object& object, const char* key, bool& target);
// A place from "name", "latitude", "longitude" and "region"; a missing coordinate reads 999,
// which makes the place invalid.
Place parsePlace(const picojson::object& object);

}  // namespace hud
