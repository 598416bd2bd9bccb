// Renders a full default board at 1920 x 1080 repeatedly and prints the frame times, and the
// time of planning a reveal and of one reveal step. "render_bench [frames] sky" enables only the
// sky and space readings of the catalogue, so their six tiles are all on the board ("all" keeps
// the default board); a third argument sets the share of the frame above which a cached frame is
// drawn whole.
#include <windows.h>
#include "core/gdiplus_include.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/snapshot_apply.h"
#include "core/text.h"
#include "render/painter.h"
#include "render/detail_panel.h"
#include "render/draw_trace.h"
#include "render/halo.h"
#include "render/renderer.h"
#include "tests/render/scene.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    double median = 0, worst = 0, best = 0;
};

Figures summarise(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back(), times.front()};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int frames = argc > 1 ? std::max(1, _wtoi(argv[1])) : 200;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    {
        using namespace hud;
        Model model;
        Config config = test::sceneConfig();
        if (argc > 2 && std::wstring(argv[2]) == L"sky") {
            config.instruments.reset();
            for (Metric m :
                 {kMoonReading, kPlanetsReading, kDeepSpaceNetwork, kJunoDashboard, kSpaceStations, kStarChartReading})
                config.instruments.set(m);
        }
        test::buildSceneBoard(model, config, 30);
        Renderer renderer;
        renderer.frameCache.enabled = false;  // the full-redraw figures
        if (!renderer.ensureSurface(model.board.grid)) {
            std::printf("no surface\n");
            return 1;
        }
        const size_t pixels = static_cast<size_t>(renderer.framePixelCount());
        std::printf("board %dx%d px, %zu tiles, %zu strips\n", renderer.surfaceWidth(), renderer.surfaceHeight(),
                    model.board.tiles.size(), model.board.strips.size());
        std::printf("readings on the tiles:");
        for (const Panel& tile : model.board.tiles) std::printf(" %u", static_cast<unsigned>(tile.main));
        std::printf("\n");

        const Clock::time_point first = Clock::now();
        renderFrame(renderer, model, config);
        std::printf("first frame (fonts, text images): %.2f ms\n", millisecondsSince(first));

        {
            DrawTrace trace;
            renderer.trace = &trace;
            renderFrame(renderer, model, config);
            renderer.trace = nullptr;
            std::printf(
                "per frame: %zu texts, %zu rectangles, %zu polygons, %zu lines, %zu paths, %zu digits, "
                "%zu marquees; %zu cached texts\n",
                trace.count(TraceKind::Text), trace.count(TraceKind::Rect), trace.count(TraceKind::Polygon),
                trace.count(TraceKind::Line), trace.count(TraceKind::Path), trace.count(TraceKind::Digit),
                trace.count(TraceKind::Marquee), renderer.canvas.texts.size());
        }
        std::vector<double> same, live;
        for (int i = 0; i < frames; ++i) {
            const Clock::time_point start = Clock::now();
            renderFrame(renderer, model, config);
            same.push_back(millisecondsSince(start));
        }
        // A new sample every frame: values, histories, clock and media position move.
        std::vector<uint32_t> next(pixels);
        const uint64_t renderedBefore = renderer.canvas.textsRendered;
        std::vector<double> plans, steps;
        for (int i = 0; i < frames; ++i) {
            test::addSceneInstruments(model, 30 + i);
            applySnapshot(model, config, test::sceneSnapshot(30 + i),
                          ApplyTime{130000 + 1000ull * i, test::kSceneTime + 30 + i}, true, false);
            const Clock::time_point start = Clock::now();
            renderFrame(renderer, model, config, next.data());
            live.push_back(millisecondsSince(start));
            const Clock::time_point planStart = Clock::now();
            const std::vector<RevealStep> reveal = planReveal(renderer, model.board, next.data());
            plans.push_back(millisecondsSince(planStart));
            // One timer step copies every rectangle that is due at the same delay.
            for (size_t first = 0; first < reveal.size();) {
                size_t last = first;
                while (last < reveal.size() && reveal[last].delay == reveal[first].delay) ++last;
                const Clock::time_point stepStart = Clock::now();
                for (size_t k = first; k < last; ++k) renderer.copyRevealRect(reveal[k], next.data());
                steps.push_back(millisecondsSince(stepStart));
                first = last;
            }
        }
        {
            std::vector<double> halo, clear;
            std::vector<uint32_t> copy(renderer.pixels(), renderer.pixels() + pixels);
            const std::vector<PixelBox> boxes = haloRectangles(renderer.grid, model.board);
            for (int i = 0; i < 50; ++i) {
                Clock::time_point start = Clock::now();
                PixelTarget frame = renderer.canvas.target;
                frame.pixels = copy.data();
                applyBackdropHalo(frame, boxes, haloRadius(renderer.surfaceTileWidth), renderer.haloScratch);
                halo.push_back(millisecondsSince(start));
                start = Clock::now();
                std::fill(copy.begin(), copy.end(), 0u);
                clear.push_back(millisecondsSince(start));
                std::copy(renderer.pixels(), renderer.pixels() + pixels, copy.begin());
            }
            std::printf("of which halo: median %.2f ms, best %.2f ms; clear: median %.2f ms\n", summarise(halo).median,
                        summarise(halo).best, summarise(clear).median);
        }
        std::printf("texts drawn anew per new sample: %.1f\n",
                    static_cast<double>(renderer.canvas.textsRendered - renderedBefore) / frames);
        {
            // New texts: what one drawn anew costs.
            renderer.canvas.begin(next.data(), renderer.surfaceWidth(), renderer.surfaceHeight());
            Painter p;
            p.renderer = &renderer;
            p.config = &config;
            p.model = &model;
            renderer.canvas.state.transform.scale(1.5f, 1.5f);
            Clock::time_point start = Clock::now();
            for (int i = 0; i < 100; ++i)
                p.drawText(formatWide(L"%d.%02d MB/s", i, i * 7 % 100), 20, 100 + i % 50 * 10, 120, 13, 0xFFFFFFFF,
                           false, L"Bahnschrift", false, false);
            const double plain = millisecondsSince(start) / 100;
            start = Clock::now();
            for (int i = 0; i < 100; ++i)
                p.drawText(formatWide(L"%d.%02d GB", i, i * 3 % 100), 20, 100 + i % 50 * 10, 40, 13, 0xFFFFFFFF, false,
                           L"Consolas", true, false);
            const double fitted = millisecondsSince(start) / 100;
            std::printf("a text drawn anew: %.3f ms, with fitting %.3f ms\n", plain, fitted);
        }
        {
            // The map-bearing detail boxes alone (scopes, world map, traffic and satellite maps), a new
            // sample each time: their share of a frame.
            renderer.canvas.begin(next.data(), renderer.surfaceWidth(), renderer.surfaceHeight());
            std::vector<double> maps;
            size_t tiles = 0;
            for (int i = 0; i < 100; ++i) {
                model.now += 1;
                double total = 0;
                tiles = 0;
                for (const Panel& tile : model.board.tiles) {
                    const Metric m = tile.main;
                    const auto it = model.instruments.find(m);
                    const bool scope = it != model.instruments.end() &&
                                       (it->second.layout == kNearbyScope || it->second.layout == kSkyScope ||
                                        it->second.layout == kRadarScope || it->second.layout == kWorldMap);
                    if (!scope && m != kFlightGrid && m != kMarineTraffic && m != kSatelliteGrid) continue;
                    ++tiles;
                    Painter p;
                    p.renderer = &renderer;
                    p.config = &config;
                    p.model = &model;
                    p.panel = &tile;
                    p.primary = primaryColorOf(config.primaryBGR);
                    p.accent = accentColorOf(config.primaryBGR);
                    renderer.canvas.state = CanvasState{};
                    renderer.canvas.state.clip = {0, 0, renderer.surfaceWidth(), renderer.surfaceHeight()};
                    const float scale = static_cast<float>(renderer.surfaceTileWidth) / kDesignTileWidth;
                    renderer.canvas.state.transform.scale(scale, scale);
                    const Clock::time_point start = Clock::now();
                    drawDetailPanel(p, ReadingSlot{}, false);
                    total += millisecondsSince(start);
                }
                maps.push_back(total);
            }
            std::printf("map detail boxes (%zu tiles), a new second each time: median %.2f ms together\n", tiles,
                        summarise(maps).median);
        }
        // The same with the per-cell cache, as the shell draws: unchanged model, then a new sample each frame
        // into a buffer that keeps the last frame.
        std::vector<double> cachedSame, cachedLive, systemFull, systemCached;
        double cellsPerSample = 0, cellsPerFrame = 0, cellsPerSystemSample = 0;
        const double wholeShare = argc > 3 ? _wtof(argv[3]) : FrameCache{}.wholeShare;
        {
            Renderer cached;
            cached.frameCache.targetKept = true;
            cached.frameCache.wholeShare = wholeShare;
            if (!cached.ensureSurface(model.board.grid)) return 1;
            std::vector<uint32_t> target(pixels);
            renderFrame(cached, model, config, target.data());
            cellsPerFrame = static_cast<double>(cached.frameCache.cells.size());
            uint64_t drawn = cached.frameCache.cellsDrawn;
            for (int i = 0; i < frames; ++i) {
                const Clock::time_point start = Clock::now();
                renderFrame(cached, model, config, target.data());
                cachedSame.push_back(millisecondsSince(start));
            }
            if (cached.frameCache.cellsDrawn != drawn) std::printf("unchanged frames drew cells\n");
            drawn = cached.frameCache.cellsDrawn;
            for (int i = 0; i < frames; ++i) {
                test::addSceneInstruments(model, 30 + frames + i);
                applySnapshot(model, config, test::sceneSnapshot(30 + frames + i),
                              ApplyTime{130000 + 1000ull * (frames + i), test::kSceneTime + 30 + frames + i}, true,
                              false);
                const Clock::time_point start = Clock::now();
                renderFrame(cached, model, config, target.data());
                cachedLive.push_back(millisecondsSince(start));
            }
            cellsPerSample = static_cast<double>(cached.frameCache.cellsDrawn - drawn) / frames;
            // A new system sample each second while the catalogue readings stay (they are fetched every
            // few minutes): both ways.
            drawn = cached.frameCache.cellsDrawn;
            for (int i = 0; i < frames; ++i) {
                const int step = 30 + 2 * frames + i;
                applySnapshot(model, config, test::sceneSnapshot(step),
                              ApplyTime{130000 + 1000ull * (2 * frames + i), test::kSceneTime + step}, true, false);
                Clock::time_point start = Clock::now();
                renderFrame(renderer, model, config, next.data());
                systemFull.push_back(millisecondsSince(start));
                start = Clock::now();
                renderFrame(cached, model, config, target.data());
                systemCached.push_back(millisecondsSince(start));
            }
            cellsPerSystemSample = static_cast<double>(cached.frameCache.cellsDrawn - drawn) / frames;
        }
        const Figures a = summarise(same), b = summarise(live), c = summarise(plans);
        std::printf("full frame, unchanged model: median %.2f ms, best %.2f ms, worst %.2f ms (%d frames)\n", a.median,
                    a.best, a.worst, frames);
        std::printf("full frame, new sample each frame: median %.2f ms, best %.2f ms, worst %.2f ms\n", b.median,
                    b.best, b.worst);
        const Figures e = summarise(cachedSame), f = summarise(cachedLive);
        std::printf("cached frame, unchanged model: median %.3f ms, worst %.3f ms (no cell drawn)\n", e.median,
                    e.worst);
        std::printf(
            "cached frame, new sample each frame: median %.2f ms, worst %.2f ms (%.1f of %.0f cells drawn; whole "
            "above %.2f of the frame)\n",
            f.median, f.worst, cellsPerSample, cellsPerFrame, wholeShare);
        const Figures g = summarise(systemFull), h = summarise(systemCached);
        std::printf(
            "new system sample, catalogue unchanged: full %.2f ms (worst %.2f), cached %.2f ms (worst %.2f; %.1f "
            "cells drawn)\n",
            g.median, g.worst, h.median, h.worst, cellsPerSystemSample);
        std::printf("reveal plan: median %.3f ms, worst %.3f ms\n", c.median, c.worst);
        if (!steps.empty()) {
            const Figures d = summarise(steps);
            std::printf("reveal step (the rectangles due at one delay): median %.3f ms, worst %.3f ms (%zu steps)\n",
                        d.median, d.worst, steps.size());
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
