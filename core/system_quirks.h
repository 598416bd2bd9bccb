#pragma once

namespace hud {

// True when the program runs under Wine. Wine exports some functions as stubs that abort
// the process when called, so GetProcAddress alone cannot tell whether they work.
bool runningUnderWine();

}  // namespace hud
