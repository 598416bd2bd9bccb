// TEMPORARY: stands in until the now-playing media session lands; delete this file then.
#include "telemetry/media_watcher.h"

namespace hud {

NowPlaying MediaWatcher::poll(uint64_t) { return {}; }

MediaWatcherHandle createMediaWatcher() { return MediaWatcherHandle(new MediaWatcher()); }

void destroyMediaWatcher(MediaWatcher* watcher) { delete watcher; }

NowPlaying pollMedia(MediaWatcher& watcher, uint64_t now) { return watcher.poll(now); }

}  // namespace hud
