#include "core/model.h"
#include "core/panel_types.h"
#include "render/painter.h"
#include "render/strip_layout.h"

namespace hud {

void Painter::drawTileHeader() const {
    if (!panel || !model || panel->meter >= kBuiltinCount) return;
    const ReadingSlot& slot = model->snapshot.slots[panel->meter];
    PainterState saved(*this);
    if (panel->stripOnTop) translate(0, 221);
    const float left = tileContentLeft(panel->neighbourLeft), right = tileContentRight(panel->neighbourRight);
    const float width = right - left;

    bool systemStatus = false;
    drawText(headerTitle(*model, *config, *panel, slot, &systemStatus), left, 19, 110, 13, accent, false, kFontCaption,
             true, false);
    const HeaderSubtitle subtitle = headerSubtitle(*config, slot, systemStatus, width, accent);
    if (!subtitle.text.empty())
        drawText(subtitle.text, left + 112, 18, subtitle.width, 11, subtitle.colour, false, subtitle.family, false,
                 false);

    for (float e : {right - 98, right - 91, right - 84}) {
        const DesignPoint mark[4] = {{e, 24}, {e + 6, 13}, {e + 10, 13}, {e + 4, 24}};
        fillPolygon(mark, 4, accent);
    }
    drawText(slot.shortTitle + L" " + slot.valueText + L"%", right - 73, 19, 73, 13, primary, true, kFontCaption, true,
             false);

    const int segments = headerBarSegments(width);
    const int lit = headerBarLit(segments, slot.value);
    for (int i = 0; i < segments; ++i)
        fillRect(left + i * width / segments, 32, width / segments - 1.46f, 14,
                 i < lit ? primary : withAlpha(accent, 50));
    for (int i = 0; i <= 4; ++i) {
        const float x = left + i * width / 4;
        drawLine(x, 48, x, 51, accent, 1);
    }
}

}  // namespace hud
