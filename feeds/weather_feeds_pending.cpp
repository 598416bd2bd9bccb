// TEMPORARY: these feeds produce nothing until their own change lands; delete this file then.
#include "feeds/weather_feeds.h"

namespace hud {

void fetchWeatherRadar(InstrumentMap&, FetchFunction, const Place&, Seconds1601) {}
void fetchOceanBuoys(InstrumentMap&, FetchFunction, const Config&, Seconds1601) {}
void fetchTides(InstrumentMap&, FetchFunction, const Place&, Seconds1601) {}
void fetchAviationWeather(InstrumentMap&, FetchFunction, const Config&, Seconds1601) {}

}  // namespace hud
