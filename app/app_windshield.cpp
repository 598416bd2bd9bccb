#include <algorithm>
#include <cstring>

#include "app/app.h"
#include "app/frame_blend.h"
#include "app/shell_ids.h"
#include "core/monitors.h"
#include "core/mul_div.h"
#include "core/panel_board.h"
#include "core/panel_grid.h"
#include "core/panel_rebuild.h"

namespace hud {
namespace {

constexpr uint64_t kHostSearchInterval = 30000;
constexpr uint64_t kFadeMs = 170;
constexpr uint64_t kSlideRowsMs = 840;

// Marquee steps paste their strips into the surface; their clear pixels are lifted like the frame's.
void liftMarqueeStrips(Renderer& renderer) {
    const int width = renderer.surfaceWidth(), height = renderer.surfaceHeight();
    uint32_t* pixels = renderer.pixels();
    if (!pixels) return;
    for (const MarqueeStrip& strip : renderer.marquees) {
        const int x0 = std::clamp(strip.x0, 0, width), x1 = std::clamp(strip.x1, 0, width);
        for (int y = std::max(strip.y0, 0); y < std::min(strip.y1, height) && x0 < x1; ++y)
            liftTransparentPixels(pixels + static_cast<size_t>(y) * width + x0, static_cast<size_t>(x1 - x0));
    }
}

HWND insertAfterFor(const DesktopHost& host) {
    if (host.empty()) return HWND_BOTTOM;
    if (host.host == host.workerW) return HWND_TOP;
    return host.iconView;
}

}  // namespace

HWND App::createWindshield(HWND parent) {
    DWORD exStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | (parent ? WS_EX_NOPARENTNOTIFY : WS_EX_TOOLWINDOW);
    if (config.clickThrough) exStyle |= WS_EX_TRANSPARENT;
    HWND window = CreateWindowExW(exStyle, kWindshieldClassName, kWindshieldTitle, WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window || !parent) return window;
    SetWindowLongPtrW(window, GWL_STYLE, WS_CHILD | WS_CLIPSIBLINGS);
    SetParent(window, parent);
    if (GetParent(window) != parent) {
        DestroyWindow(window);
        return nullptr;
    }
    return window;
}

LRESULT App::handleWindshieldMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            if (!GetParent(window)) {
                PostMessageW(trayWindow, WM_CLOSE, 0, 0);
                return 0;
            }
            break;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_WINDOWPOSCHANGING: {
            auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
            position->flags |= SWP_NOACTIVATE;
            if (!(position->flags & SWP_NOZORDER)) position->hwndInsertAfter = insertAfterFor(desktopHost);
            break;
        }
        case WM_DPICHANGED:
            // Lay out again for the new monitor scale; the broadcasts may not come.
            if (!inLayout) {
                layoutWindow();
                render();
            }
            return 0;
        case WM_NCDESTROY:
            RemovePropW(window, kPresentedFrameProperty);
            if (windshield == window) windshield = nullptr;
            break;
        case WM_LBUTTONUP: PostMessageW(trayWindow, kMsgTrayAction, kTrayActionNextReading, 0); return 0;
        case WM_RBUTTONUP: PostMessageW(trayWindow, kMsgTrayAction, kTrayActionMenu, 0); return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void App::attachToDesktopHost() {
    const uint64_t now = tick();
    DesktopHost wanted;
    if (config.clickThrough && config.behindIcons && !behindIconsFailed) {
        if (desktopHost.isValid()) {
            wanted = desktopHost;
        } else {
            wanted = findDesktopHost(now >= nextHostSearch);
            nextHostSearch = now + kHostSearchInterval;
        }
    }
    HWND currentParent = windshield ? GetParent(windshield) : nullptr;
    if (windshield && currentParent == wanted.host) {
        desktopHost = wanted;
        return;
    }
    HWND created = createWindshield(wanted.host);
    if (!created) {
        if (wanted.empty()) return;
        created = createWindshield(nullptr);
        if (!created) return;
        wanted = DesktopHost{};
    }
    HWND old = windshield;
    windshield = created;
    desktopHost = wanted;
    SetWindowLongPtrW(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (old) {
        SetWindowLongPtrW(old, GWLP_USERDATA, 0);
        RemovePropW(old, kPresentedFrameProperty);
        DestroyWindow(old);
    }
}

void App::layoutWindow() {
    if (inLayout) return;
    inLayout = true;
    stopReveal();
    surfaceShowsNextFrame = false;
    attachToDesktopHost();
    std::vector<MonitorEntry> monitors = listMonitors();
    const MonitorEntry* chosen = selectMonitor(monitors, config.monitor);
    if (!windshield || !chosen) {
        inLayout = false;
        return;
    }
    const MonitorEntry& monitor = *chosen;
    monitorName = monitor.deviceName;
    workArea = monitor.workArea;
    Config cfg = effectiveConfig(config);
    PanelGrid grid = computeGrid(monitor, cfg);
    const uint64_t pixelsBefore = renderer.framePixelCount();
    if (renderer.ensureSurface(grid)) {
        if (renderer.framePixelCount() != pixelsBefore) {
            stopTimer(kTimerTransition);
            transitionStart = 0;
            std::vector<uint32_t>().swap(previousFrame);
            std::vector<uint32_t>().swap(nextFrame);
        }
        if (grid.columns == model.board.grid.columns && grid.rows == model.board.grid.rows) {
            grid.tableCount = model.board.grid.tableCount;
            grid.slotRows = model.board.grid.slotRows;
        }
        model.board.grid = grid;
        rebuildPanels(model, cfg, tick());
        marginPixels = mulDiv(config.margin, monitor.dpi, 96);
        const int width = grid.tileWidth * grid.columns;
        const int height = grid.extent();
        ScreenRect rect = placeWindowRect(workArea, width, height, config.corner, marginPixels);
        windowPosition = POINT{rect.left, rect.top};
        LONG_PTR exStyle = GetWindowLongPtrW(windshield, GWL_EXSTYLE);
        exStyle =
            config.clickThrough ? (exStyle | WS_EX_TRANSPARENT) : (exStyle & ~static_cast<LONG_PTR>(WS_EX_TRANSPARENT));
        SetWindowLongPtrW(windshield, GWL_EXSTYLE, exStyle);
        POINT position = windowPosition;
        if (!desktopHost.empty()) MapWindowPoints(nullptr, desktopHost.host, &position, 1);
        SetWindowPos(windshield, insertAfterFor(desktopHost), position.x, position.y, width, height,
                     SWP_FRAMECHANGED | SWP_NOACTIVATE);
    }
    BOOL clientAnimation = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &clientAnimation, 0)) clientAnimation = TRUE;
    animate = config.animate && clientAnimation;
    inLayout = false;
}

void App::present(const RECT* dirty) {
    if (hidden || !windshield || !renderer.deviceContext()) return;
    const PanelGrid& grid = renderer.surfaceGrid();
    SIZE size{grid.tileWidth * grid.columns, grid.height()};
    ScreenRect rect = placeWindowRect(workArea, size.cx, size.cy, config.corner, marginPixels);
    POINT position{rect.left, rect.top};
    if (position.x != windowPosition.x || position.y != windowPosition.y) {
        dirty = nullptr;  // a moved window is presented whole
        windowPosition = position;
        if (!desktopHost.empty()) {
            POINT client = position;
            MapWindowPoints(nullptr, desktopHost.host, &client, 1);
            SetWindowPos(windshield, nullptr, client.x, client.y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
        }
    }
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(config.brightness, 0, 100) * 255 / 100),
                        AC_SRC_ALPHA};
    const bool topLevel = desktopHost.empty();
    if (windshield != wholePresentedWindow || size.cx != wholePresentedSize.cx || size.cy != wholePresentedSize.cy)
        dirty = nullptr;
    RECT changed{0, 0, size.cx, size.cy};
    if (dirty && !IntersectRect(&changed, dirty, &changed)) return;  // nothing inside the window changed
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof(info);
    info.pptDst = topLevel ? &windowPosition : nullptr;
    info.psize = &size;
    info.hdcSrc = renderer.deviceContext();
    info.pptSrc = &source;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = dirty ? &changed : nullptr;
    BOOL ok = updateLayeredWindow(windshield, &info);
    if (ok && !dirty) {
        wholePresentedWindow = windshield;
        wholePresentedSize = size;
    } else if (!ok) {
        wholePresentedWindow = nullptr;
    }
    if (ok) {
        ++presentations;
        if (!IsWindowVisible(windshield)) ShowWindow(windshield, SW_SHOWNOACTIVATE);
        SetPropW(windshield, kPresentedFrameProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(tick())));
        return;
    }
    RemovePropW(windshield, kPresentedFrameProperty);
    if (!topLevel && !behindIconsFailed) {
        behindIconsFailed = true;
        layoutWindow();
        if (desktopHost.empty()) present();
    }
}

void App::drawFrame(uint32_t* target) {
    LARGE_INTEGER start{}, end{};
    QueryPerformanceCounter(&start);
    renderFrame(renderer, model, effectiveConfig(config), target);
    const FrameCache& cache = renderer.frameCache;
    if (target && !cache.wroteWhole) {
        // The rest of the buffer still holds the last frame, already lifted.
        const int width = renderer.surfaceWidth();
        for (const PixelBox& box : cache.written)
            for (int y = box.y0; y < box.y1; ++y)
                liftTransparentPixels(target + static_cast<size_t>(y) * width + box.x0,
                                      static_cast<size_t>(box.x1 - box.x0));
    } else {
        liftTransparentPixels(target ? target : renderer.pixels(), static_cast<size_t>(renderer.framePixelCount()));
    }
    QueryPerformanceCounter(&end);
    drawingCounts += end.QuadPart - start.QuadPart;
    if (!renderer.hasMarquees())
        stopTimer(kTimerMarquee);
    else if (!timerRuns(kTimerMarquee))
        startTimer(kTimerMarquee, 40);
}

void App::render(const RenderOptions& options) {
    const bool crossFade = options.crossFade, reveal = options.reveal;
    stopTimer(kTimerTransition);
    slideHeader = options.slideHeader;
    transitionStart = 0;
    stopReveal();
    const bool surfaceWasInStep = surfaceShowsNextFrame;
    surfaceShowsNextFrame = false;
    if (hidden || !renderer.pixels()) return;
    Config cfg = effectiveConfig(config);
    PanelGrid fitted = renderer.surfaceGrid();
    fitted.fitToBoard(model, cfg);
    const PanelGrid& current = renderer.surfaceGrid();
    if (fitted.height() != current.height() || fitted.compact != current.compact) {
        slideHeader = false;
        drawFrame(nullptr);
        present();
        return;
    }
    const size_t pixelCount = static_cast<size_t>(renderer.framePixelCount());
    const bool singleTile = model.board.grid.columns * model.board.grid.rows == 1;
    if (reveal && !(crossFade && singleTile)) {
        slideSystemRows = animate && options.slideSystemRows && !crossFade;
        nextFrame.resize(pixelCount);
        drawFrame(nextFrame.data());
        // While the screen shows the last frame, only the cells that changed can show anything new.
        const std::vector<PixelBox>& changed = renderer.frameCache.changed;
        if (!slideSystemRows && surfaceWasInStep && changed.empty()) {
            surfaceShowsNextFrame = true;
            return;
        }
        revealSteps = planReveal(renderer, model.board, nextFrame.data(),
                                 surfaceWasInStep && !slideSystemRows ? &changed : nullptr);
        // A step whose pixels are already on screen shows nothing new: it is neither drawn nor presented.
        if (!slideSystemRows) {
            const int width = renderer.surfaceWidth(), height = renderer.surfaceHeight();
            std::erase_if(revealSteps, [&](const RevealStep& s) {
                return !differsInside(renderer.pixels(), nextFrame.data(), width, height, s.x0, s.y0, s.x1, s.y1);
            });
            if (revealSteps.empty()) {
                surfaceShowsNextFrame = true;
                return;
            }
        }
        const bool anyFade =
            std::any_of(revealSteps.begin(), revealSteps.end(), [](const RevealStep& s) { return s.fade; });
        if (slideSystemRows || (animate && anyFade))
            previousFrame.assign(renderer.pixels(), renderer.pixels() + pixelCount);
        revealStart = tick();
        stepReveal();
        return;
    }
    if (!reveal && !crossFade) {
        drawFrame(nullptr);
        present();
        return;
    }
    if (animate) previousFrame.assign(renderer.pixels(), renderer.pixels() + pixelCount);
    drawFrame(nullptr);
    if (animate) {
        nextFrame.assign(renderer.pixels(), renderer.pixels() + pixelCount);
        transitionChanged =
            changedBounds(previousFrame.data(), nextFrame.data(), renderer.surfaceWidth(), renderer.surfaceHeight());
        transitionStart = tick();
        if (startTimer(kTimerTransition, 32)) {
            stepTransition();
            return;
        }
        transitionStart = 0;
    }
    present();
}

void App::stepTransition() {
    const size_t pixelCount = static_cast<size_t>(renderer.framePixelCount());
    if (transitionStart == 0 || hidden || nextFrame.size() != pixelCount || previousFrame.size() != pixelCount ||
        !renderer.pixels()) {
        stopTimer(kTimerTransition);
        transitionStart = 0;
        return;
    }
    const uint64_t elapsed = tick() - transitionStart;
    const uint64_t duration = slideHeader ? 360 : 170;
    uint32_t* surface = renderer.pixels();
    const int width = renderer.surfaceWidth();
    const int height = static_cast<int>(pixelCount / static_cast<size_t>(width));
    // Outside the rectangle where the two frames differ every step shows the same pixels; the sliding
    // strip band changes as a whole.
    RECT dirty = transitionChanged;
    int top = 0, bottom = 0, rowWidth = 0;
    if (slideHeader) {
        const PanelGrid& grid = renderer.surfaceGrid();
        const int cell = (grid.cellCount(0) == 1 || model.board.panel.stripOnTop) ? 0 : 1;
        const float slotTop = grid.slotTop(cell, 0);
        float extent = 50;
        if (grid.rows == 1) extent = cell == 1 ? 46.f : (grid.hasWideCell(0) ? 53.f : 46.f);
        top = renderer.designToPixels(slotTop);
        bottom = renderer.designToPixels(slotTop + extent);
        rowWidth = std::min(grid.tileWidth, width);
        RECT band{0, std::clamp(top, 0, height), rowWidth, std::clamp(bottom, 0, height)};
        UnionRect(&dirty, &dirty, &band);
    }
    if (elapsed < duration) {
        blendFrames(previousFrame.data(), nextFrame.data(), surface, pixelCount,
                    static_cast<uint32_t>(elapsed * 256 / duration));
        if (slideHeader) {
            const int g = slideOffsetRows(top, bottom, static_cast<double>(elapsed) / duration);
            for (int y = top; y < bottom && y < height; ++y) {
                if (y < 0) continue;
                const int source = y < bottom - g ? y + g : y - (bottom - g) + top;
                const std::vector<uint32_t>& frame = y < bottom - g ? previousFrame : nextFrame;
                if (source < 0 || source >= height) continue;
                std::memcpy(surface + static_cast<size_t>(y) * width,
                            frame.data() + static_cast<size_t>(source) * width, sizeof(uint32_t) * rowWidth);
            }
        }
    } else {
        stopTimer(kTimerTransition);
        transitionStart = 0;
        std::memcpy(surface, nextFrame.data(), sizeof(uint32_t) * pixelCount);
    }
    present(&dirty);
}

void App::stepReveal() {
    const size_t pixelCount = static_cast<size_t>(renderer.framePixelCount());
    if (hidden || nextFrame.size() != pixelCount || !renderer.pixels()) {
        stopReveal();
        return;
    }
    const uint64_t elapsed = tick() - revealStart;
    bool touched = false;
    RECT dirty{0, 0, 0, 0};
    auto addDirty = [&dirty](int x0, int y0, int x1, int y1) {
        RECT area{x0, y0, x1, y1};
        UnionRect(&dirty, &dirty, &area);
    };
    while (revealIndex < revealSteps.size() &&
           static_cast<uint64_t>(std::max(0, revealSteps[revealIndex].delay)) <= elapsed) {
        const RevealStep& step = revealSteps[revealIndex++];
        if (!step.fade || !animate || previousFrame.size() != pixelCount) {
            renderer.copyRevealRect(step, nextFrame.data());
            addDirty(step.x0, step.y0, step.x1, step.y1);
            touched = true;
        } else {
            fadingSteps.push_back(step);
        }
    }
    if (!fadingSteps.empty()) {
        for (const RevealStep& step : fadingSteps) addDirty(step.x0, step.y0, step.x1, step.y1);
        if (elapsed >= kFadeMs) {
            for (const RevealStep& step : fadingSteps) renderer.copyRevealRect(step, nextFrame.data());
            fadingSteps.clear();
        } else {
            const int width = renderer.surfaceGrid().tileWidth * renderer.surfaceGrid().columns;
            const uint32_t weight = static_cast<uint32_t>(elapsed * 256 / kFadeMs);
            for (const RevealStep& step : fadingSteps)
                for (int y = step.y0; y < step.y1; ++y) {
                    size_t offset = static_cast<size_t>(y) * width + step.x0;
                    blendFrames(previousFrame.data() + offset, nextFrame.data() + offset, renderer.pixels() + offset,
                                static_cast<size_t>(step.x1 - step.x0), weight);
                }
        }
        touched = true;
    }
    if (touched && renderer.hasMarquees()) {
        renderer.paintMarquees(tick(), renderer.pixels());
        liftMarqueeStrips(renderer);
        for (const MarqueeStrip& strip : renderer.marquees) addDirty(strip.x0, strip.y0, strip.x1, strip.y1);
    }
    bool sliding = false;
    if (slideSystemRows && previousFrame.size() == pixelCount) {
        const RECT rows = renderer.slideSystemRows(model.board, previousFrame.data(), nextFrame.data(),
                                                   std::min(1.0, static_cast<double>(elapsed) / kSlideRowsMs));
        addDirty(rows.left, rows.top, rows.right, rows.bottom);
        touched = true;
        sliding = elapsed < kSlideRowsMs;
        if (!sliding) slideSystemRows = false;
    }
    const bool stepsLeft = revealIndex < revealSteps.size();
    if (!stepsLeft && fadingSteps.empty() && !sliding) {
        stopReveal();
        surfaceShowsNextFrame = true;
        if (touched) present(&dirty);
        return;
    }
    UINT interval = 32;
    if (stepsLeft) {
        uint64_t untilNext =
            static_cast<uint64_t>(std::max(0, revealSteps[revealIndex].delay)) -
            std::min<uint64_t>(elapsed, static_cast<uint64_t>(std::max(0, revealSteps[revealIndex].delay)));
        const bool busy = !fadingSteps.empty() || sliding;
        interval = (busy && untilNext > 31) ? 32u : static_cast<UINT>(std::max<uint64_t>(untilNext, 1));
    }
    if (!startTimer(kTimerReveal, interval)) {
        std::memcpy(renderer.pixels(), nextFrame.data(), sizeof(uint32_t) * pixelCount);
        stopReveal();
        present();
        return;
    }
    if (touched) present(&dirty);
}

void App::stopReveal() {
    stopTimer(kTimerReveal);
    slideSystemRows = false;
    revealSteps.clear();
    fadingSteps.clear();
    revealIndex = 0;
}

void App::stepMarquee() {
    if (hidden) {
        stopTimer(kTimerMarquee);
        return;
    }
    // A running cross-fade shows no marquee; a fading reveal repaints the marquees in its own
    // presentation at least every 32 ms.
    if (transitionStart != 0 || !fadingSteps.empty()) return;
    if (!renderer.paintMarquees(tick(), nullptr)) return;
    liftMarqueeStrips(renderer);
    RECT dirty{0, 0, 0, 0};
    for (const MarqueeStrip& strip : renderer.marquees) {
        RECT area{strip.x0, strip.y0, strip.x1, strip.y1};
        UnionRect(&dirty, &dirty, &area);
    }
    present(&dirty);
}

}  // namespace hud
