#include "core/config.h"
#include "core/model.h"
#include "core/translation.h"
#include "render/detail_layout.h"
#include "render/detail_panel.h"
#include "render/painter.h"

namespace hud {

void drawSystemInfoPage(const Painter& p) {
    const SystemInfo& info = p.model->snapshot.systemInfo;
    for (int i = 0; i < 8; ++i) {
        const float y = 9 + 3.35f * i + (i > 3 ? 1.5f : 0.0f);
        p.fillRect(10, y, 12, 2.65f, p.primary);
        p.fillRect(24, y, 12, 2.65f, p.primary);
    }
    p.drawText(L"hud@windows", 44, 15, 100, 14, p.primary, false, kFontMono, false, false);
    p.drawText(info.architecture, 137, 15, 41, 11.5f, kInfoColor, true, kFontMono, false, false);
    p.drawText(L"------------", 44, 30, 91, 11, p.accent, false, kFontMono, false, false);
    if (p.config->decorativeJapanese)
        p.drawText(L"端末情報", 120, 30, 58, 10.4f, p.accent, true, kFontDecorative, false, false);
    p.drawLine(9, 39, 179, 39, withAlpha(p.accent, 175), 1);

    const std::vector<size_t> rows = systemInfoRows(info.rows.size(), p.model->systemInfoPage);
    for (size_t j = 0; j < rows.size(); ++j) {
        const LabelValue& row = info.rows[rows[j]];
        const float y = 52 + 20.0f * j;
        p.drawText(translateToString(*p.config, row.label.c_str()), 10, y, 28, 11.4f, kInfoColor, false, kFontMono,
                   true, false);
        p.drawText(L":", 36, y, 8, 11.5f, p.accent, false, kFontMono, false, false);
        p.drawText(row.value.empty() ? std::wstring(L"—") : row.value, 46, y, 133, 12.4f, p.primary, false, kFontMono,
                   true, false);
    }

    const uint32_t colours[9] = {p.accent,   p.primary,  0xFFFFBC5D, 0xFFFFDD9F, kGoodColor,
                                 0xFF65D3C5, kInfoColor, 0xFF68AAE1, 0xFFD9E8F2};
    for (int i = 0; i < 9; ++i) {
        const float x = 10 + 18.8f * i;
        p.fillRect(x, 146, 17.4f, 5, withAlpha(colours[i], 130));
        p.fillRect(x, 152, 17.4f, 5, colours[i]);
    }
}

}  // namespace hud
