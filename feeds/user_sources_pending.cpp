// TEMPORARY: no user sources until the user-source reader lands; delete this file then.
#include "feeds/user_sources.h"

namespace hud {

std::wstring sourcesFolder() { return {}; }

void readSourceCsv(std::map<Metric, Instrument>&, const std::wstring&, Metric, const Config&, uint64_t) {}

}  // namespace hud
