#pragma once
// The detail box of a catalogue reading: header, body by layout, footer.

namespace hud {

struct Painter;
struct Instrument;

// Draws the body of the detail box (origin at its top-left corner) for the panel's reading;
// nothing without an Instrument.
void drawCatalogueDetail(const Painter& painter);
// Grid and the two series of an Instrument in a box.
void drawHistoryChart(const Painter& painter, const Instrument& instrument, float x, float y, float width,
                      float height);

}  // namespace hud
