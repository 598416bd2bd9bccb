// Temporary body until the secure web client lands: every request fails.
#include "feeds/fetch_function.h"

namespace hud {

std::string defaultFetch(const wchar_t*, const std::wstring&) { return {}; }

}  // namespace hud
