#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace hud::test {

// A copy of the screen as 32-bit BGRA pixels, row by row from the top.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

ScreenImage captureScreen();
bool savePng(const ScreenImage& image, const std::wstring& path);

}  // namespace hud::test
