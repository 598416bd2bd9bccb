#pragma once
#include <string_view>

namespace hud {

struct CommandLine {
    bool quit = false;      // the whole command line is exactly "--quit"
    bool startup = false;   // "--startup" anywhere
    bool settings = false;  // "--settings" anywhere
    bool marine = false;    // "--marine" anywhere
    bool satellites = false;
};

CommandLine parseCommandLine(std::wstring_view text);

}  // namespace hud
