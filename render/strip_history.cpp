#include "core/model.h"
#include "core/panel_types.h"
#include "core/translation.h"
#include "render/painter.h"
#include "render/strip_layout.h"

namespace hud {

void Painter::drawHistoryStrip(Metric reading) const {
    if (!panel || !model || reading >= kBuiltinCount) return;
    const ReadingSlot& slot = model->snapshot.slots[reading];
    PainterState saved(*this);
    if (panel->stripOnTop) translate(0, -221);
    const float left = tileContentLeft(panel->neighbourLeft), right = tileContentRight(panel->neighbourRight);
    const uint32_t grid = withAlpha(kInfoColor, 60);
    for (float y : {234.0f, 252.0f, 270.0f}) drawLine(left, y, right, y, grid, 0.7f);
    for (int i = 0; i <= 4; ++i) {
        const float x = left + 3 + i * (right - left - 6) / 4;
        drawLine(x, 232, x, 272, grid, 0.7f);
        drawLine(x - 4, 252, x + 4, 252, kInfoColor, 1);
        drawLine(x, 248, x, 256, kInfoColor, 1);
    }
    drawText(slot.shortTitle + translateToString(*config, L" / 30s"), 20, 242, 68, 11, kInfoColor, false, kFontMono,
             false, false);
    drawText(slot.valueText + L" " + slot.unit, 20, 262, 67, 11, primary, false, kFontMono, false, false);

    const std::vector<ChartPoint> points = historyPoints(model->histories[reading], slot.percent, right);
    if (points.empty()) return;
    std::vector<DesignPoint> line;
    for (const ChartPoint& p : points) line.push_back({p.x, p.y});
    strokePolyline(line.data(), static_cast<int>(line.size()), false, primary, 1.55f);
    fillCircle(points.back().x, points.back().y, 2.5f, primary);
}

}  // namespace hud
