#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace hud {

// The result of one poll of the media session: -1 = none.
struct NowPlaying {
    std::wstring title;
    std::wstring artist;
    double position = -1;
    double duration = -1;
    float peak = -1;
};

// The now-playing watcher on the worker thread.
struct MediaWatcher {
    NowPlaying poll(uint64_t now);
};

// Cancels what is pending, releases the session manager and frees the watcher.
void destroyMediaWatcher(MediaWatcher* watcher);

struct MediaWatcherDeleter {
    void operator()(MediaWatcher* watcher) const { destroyMediaWatcher(watcher); }
};
using MediaWatcherHandle = std::unique_ptr<MediaWatcher, MediaWatcherDeleter>;

MediaWatcherHandle createMediaWatcher();
NowPlaying pollMedia(MediaWatcher& watcher, uint64_t now);

}  // namespace hud
