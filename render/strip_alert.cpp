#include "core/model.h"
#include "core/panel_types.h"
#include "core/translation.h"
#include "render/painter.h"

namespace hud {

void Painter::drawAlertStrip() const {
    if (!panel || !model) return;
    const LaunchPanelText& launch = model->launchText;
    PainterState saved(*this);
    if (panel->stripOnTop) translate(0, -221);
    const float left = tileContentLeft(panel->neighbourLeft), right = tileContentRight(panel->neighbourRight);
    uint32_t main = primary, second = kInfoColor;
    if (launch.urgent) {
        for (float x0 : {left, right - 7}) {
            for (float y0 = 231; y0 <= 263; y0 += 8) {
                const DesignPoint stripe[4] = {{x0, y0 + 5}, {x0 + 7, y0}, {x0 + 7, y0 + 4}, {x0, y0 + 9}};
                fillPolygon(stripe, 4, kAlertColor);
            }
        }
        for (float y : {231.0f, 273.0f}) {
            drawLine(left, y, 104, y, kAlertColor, 1.4f);
            drawLine(216, y, right, y, kAlertColor, 1.4f);
        }
        main = second = kAlertColor;
    } else {
        for (float y : {231.0f, 273.0f}) drawLine(left, y, right, y, withAlpha(kInfoColor, 100), 0.7f);
        for (float y : {236.0f, 252.0f, 268.0f}) drawLine(left, y, left + 5, y, kInfoColor, 1.2f);
    }
    const DesignPoint label[4] = {{24, 233}, {83, 233}, {79, 245}, {24, 245}};
    fillPolygon(label, 4, main);
    drawText(translateToString(*config, launch.urgent ? L"CAUTION" : L"LAUNCH"), 28, 239, 52, 10.3f, kLabelInkColor,
             false, kFontCaption, false, false);
    drawText(launch.title, 88, 239, 103, 12.2f, main, false, kFontCaption, false, false);
    drawText(launch.countdown, 192, 239, 104, 13.4f, main, true, kFontMono, false, false);
    drawText(launch.detail, 24, 253, launch.date.empty() ? 270.0f : 172.0f, 11.6f, main, false, kFontCaption, false,
             false);
    drawText(launch.date, 198, 253, 98, 11.5f, second, true, kFontMono, false, false);
    drawText(launch.location, 24, 266, 183, 10.8f, second, false, kFontCaption, false, false);
    drawText(launch.counter, 207, 266, 89, 10.6f, launch.urgent ? kAlertColor : kGoodColor, true, kFontMono, false,
             false);
}

}  // namespace hud
