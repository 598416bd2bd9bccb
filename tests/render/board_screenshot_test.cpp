#include <gtest/gtest.h>

#include "core/panel_grid.h"
#include "tests/render/render_support.h"
#include "tests/render/scene.h"

namespace hud {
namespace {

TEST(BoardScreenshot, FullDefaultBoardAt1920x1080) {
    Model model;
    Config config = test::sceneConfig();
    test::buildSceneBoard(model, config, 30);
    Renderer renderer;
    DrawTrace trace;
    renderer.trace = &trace;
    ASSERT_TRUE(renderer.ensureSurface(model.board.grid));
    renderFrame(renderer, model, config);
    const int width = renderer.surfaceWidth(), height = renderer.surfaceHeight();
    EXPECT_EQ(width, 1920);
    EXPECT_GE(model.board.tiles.size(), 8u);
    EXPECT_GE(model.board.strips.size(), 4u);
    std::vector<uint32_t> frame(renderer.pixels(), renderer.pixels() + static_cast<size_t>(width) * height);
    // On a 1920 x 1080 wallpaper-grey canvas.
    std::vector<uint32_t> screen(1920u * 1080u, 0);
    for (int y = 0; y < std::min(height, 1080); ++y)
        std::copy(frame.begin() + static_cast<size_t>(y) * width, frame.begin() + static_cast<size_t>(y + 1) * width,
                  screen.begin() + static_cast<size_t>(y) * 1920);
    EXPECT_TRUE(test::saveArtifactPng(screen, 1920, 1080, L"board_1920x1080.png", 0xFF3A4A5C));
    EXPECT_TRUE(test::saveArtifactPng(frame, width, height, L"board_1920x1080_alpha.png"));
    // Every text drawn stays in its box.
    for (const TraceItem& item : trace.items) {
        if (item.kind != TraceKind::Text || !item.inked) continue;
        EXPECT_GE(item.inkLeft, static_cast<int>(item.left) - 1) << testing::PrintToString(item.text);
        EXPECT_LE(item.inkRight, static_cast<int>(item.right) + 2) << testing::PrintToString(item.text);
    }
}

}  // namespace
}  // namespace hud
