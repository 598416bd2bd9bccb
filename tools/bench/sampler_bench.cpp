// Prints what one sample of this machine costs: wall and CPU time of sampleSystem per call.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/config.h"
#include "telemetry/sampler.h"

namespace {

double cpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ticks = [](FILETIME t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

}  // namespace

int main() {
    hud::Config config;
    hud::SamplerContextHandle context = hud::createSamplerContext();
    std::vector<double> wall, cpu;
    for (int i = 0; i < 21; ++i) {
        LARGE_INTEGER f, a, b;
        QueryPerformanceFrequency(&f);
        double c0 = cpuMs();
        QueryPerformanceCounter(&a);
        hud::SystemSnapshot snapshot = hud::sampleSystem(*context, config.readings, L"", i == 0, config.nowPlaying);
        QueryPerformanceCounter(&b);
        if (i > 0) {  // the first call opens every query
            wall.push_back((b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart);
            cpu.push_back(cpuMs() - c0);
        }
        Sleep(1000);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("sampleSystem: median %.2f ms wall, %.2f ms CPU of this thread; worst %.2f ms wall\n",
                wall[wall.size() / 2], cpu[cpu.size() / 2], wall.back());
    return 0;
}
