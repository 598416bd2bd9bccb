// Saves a PNG of the whole screen: screenshot.exe out.png
#include "tests/e2e/screen_capture.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    return hud::test::savePng(hud::test::captureScreen(), argv[1]) ? 0 : 1;
}
