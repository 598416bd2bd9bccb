#pragma once
#include <chrono>
#include <future>

namespace hud {

// Valid, and a wait of zero time reports ready.
template <typename T>
bool isReady(const std::future<T>& task) {
    return task.valid() && task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Takes a ready future's value; a task that threw yields an empty result.
template <typename T>
T takeResult(std::future<T>& task) {
    try {
        return task.get();
    } catch (...) {
        return T{};
    }
}

}  // namespace hud
