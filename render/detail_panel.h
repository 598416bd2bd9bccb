#pragma once
// The framed detail box of every tile and its built-in contents.

namespace hud {

struct Painter;
struct ReadingSlot;

// One detail box: the frame, then the content chosen by the panel's reading (catalogue
// readings go to drawCatalogueDetail). `weatherToday` selects the weather form of the value panel.
void drawDetailPanel(const Painter& painter, const ReadingSlot& slot, bool weatherToday);
// The weekly forecast panel, inside the translated detail box.
void drawWeekForecast(const Painter& painter);
// The system information page, inside the translated detail box.
void drawSystemInfoPage(const Painter& painter);
// The big seven-segment value panel, inside the translated detail box.
void drawValuePanel(const Painter& painter, const ReadingSlot& slot, bool weatherToday);

}  // namespace hud
