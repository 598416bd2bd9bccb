#include "app/worker.h"

#include "app/shell_ids.h"
#include "telemetry/sampler.h"

namespace hud {

Worker::~Worker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Worker::start(HWND trayWindow) {
    if (thread_.joinable()) return;
    thread_ = std::thread([this, trayWindow] { run(trayWindow); });
}

void Worker::request(const Config& config, const std::wstring& monitor, bool force) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        force_ = force_ || force;
        readings_ = config.readings;
        nowPlaying_ = config.nowPlaying;
        monitor_ = monitor;
        pending_ = true;
    }
    wake_.notify_one();
}

SystemSnapshot Worker::copySnapshot() {
    std::lock_guard<std::mutex> lock(mutex_);
    return snapshot_;
}

void Worker::run(HWND trayWindow) {
    SamplerContextHandle context;
    if (!sampler_) context = createSamplerContext();
    for (;;) {
        uint32_t readings;
        std::wstring monitor;
        bool force, nowPlaying;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return pending_ || stop_; });
            if (stop_) break;
            readings = readings_;
            monitor = monitor_;
            force = force_;
            nowPlaying = nowPlaying_;
            pending_ = false;
            force_ = false;
        }
        SystemSnapshot sample = sampler_ ? sampler_(readings, monitor, force, nowPlaying)
                                         : sampleSystem(*context, readings, monitor, force, nowPlaying);
        std::lock_guard<std::mutex> lock(mutex_);
        snapshot_ = std::move(sample);
        // Posted under the lock: the user-interface thread copies the snapshot under the same lock.
        if (trayWindow) PostMessageW(trayWindow, kMsgSampleReady, 0, 0);
    }
}

}  // namespace hud
