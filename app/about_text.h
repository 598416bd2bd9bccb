#pragma once
#include <string>

namespace hud {

// The licence and attribution texts compiled into the program, as stored (UTF-8 / ASCII bytes).
struct AboutResources {
    std::string jsonLicense;
    std::string astronomyLicense;
    std::string skyLicense;
    std::string dataAttribution;
};

// The attribution lines of the About box, one per line, the product line first.
std::wstring aboutCredits(const wchar_t* version);

// The whole About box text: credits, a blank line, the JSON library's licence (each byte one character),
// then the other licences and the geodata attributions.
std::wstring aboutText(const wchar_t* version, const AboutResources& resources);

// Joins the lines of each paragraph with spaces (blank lines and list items keep their breaks) and
// uses CR LF breaks, so that a message box wraps the text itself.
std::wstring reflowParagraphs(const std::wstring& text);

}  // namespace hud
