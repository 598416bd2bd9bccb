#pragma once
#include <windows.h>

#include <string>

namespace hud {

// Full image path of a process; empty when it cannot be read.
std::wstring processImagePath(DWORD processId);

// "--quit": closes the instance started from this executable and waits up to 60 s.
// 0 when none runs or it ended, 1 when it belongs to another executable or does not end.
int quitRunningInstance(DWORD timeoutMs = 60000);

// Owns the single-instance mutex. `alreadyRunning` is set when another instance holds it;
// a failed CreateMutexW is not an error (the program then runs without the guard).
class InstanceMutex {
public:
    InstanceMutex();
    ~InstanceMutex();
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;
    bool alreadyRunning() const { return alreadyRunning_; }

private:
    HANDLE handle_ = nullptr;
    bool alreadyRunning_ = false;
};

// A second start: asks the running instance to show itself and open the settings
// window, unless started with "--startup".
void activateRunningInstance(bool startup);

}  // namespace hud
