// Temporary bodies until the settings window lands: it never opens.
#include "app/settings.h"

namespace hud {

void Settings::open(HWND, App* owner, bool) { app = owner; }
void Settings::close() {
    if (window) DestroyWindow(window);
    window = nullptr;
}
void Settings::refresh() { readingStatus.changed = false; }
void Settings::showSearchResults(Report) {}

}  // namespace hud
