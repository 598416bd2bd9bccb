#include "app/command_line.h"

namespace hud {

CommandLine parseCommandLine(std::wstring_view text) {
    CommandLine line;
    line.quit = text == L"--quit";
    auto has = [&](std::wstring_view word) { return text.find(word) != std::wstring_view::npos; };
    line.startup = has(L"--startup");
    line.settings = has(L"--settings");
    line.marine = has(L"--marine");
    line.satellites = has(L"--satellites");
    return line;
}

}  // namespace hud
