#include <cmath>

#include "core/instrument.h"

namespace hud {

// A sky search's result time as a clock row. It bypasses the four-row cap of addRow, so a
// reading's fixed set of event rows always shows whole.
void Instrument::addSearchTimeRow(const std::wstring& label, bool failed, double daysSinceJ2000) {
    const double seconds = 12591201600.0 + daysSinceJ2000 * 86400.0 + 0.5;
    if (failed || !std::isfinite(seconds) || seconds < 1.0) {
        addRow(label, L"\u2014", L"");
        return;
    }
    rows.push_back(ReadingRow{label, L"", L"", static_cast<Seconds1601>(seconds), false});
}

}  // namespace hud
