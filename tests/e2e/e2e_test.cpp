// Starts the real program on the test display, looks at the screen and quits it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/e2e/screen_capture.h"

namespace {

std::wstring exeDirectory() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring text(path, length);
    return text.substr(0, text.find_last_of(L"\\/"));
}

std::wstring artifactPath(const wchar_t* name) {
    std::string dir = HUD_ARTIFACT_DIR;
    return std::wstring(dir.begin(), dir.end()) + L"/" + name;
}

struct Process {
    PROCESS_INFORMATION info{};
    bool started = false;
    ~Process() {
        if (started) {
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
    }
};

bool startProgram(Process& process, const std::wstring& arguments) {
    std::wstring exe = exeDirectory() + L"\\vantorel.exe";
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{sizeof(startup)};
    process.started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                     exeDirectory().c_str(), &startup, &process.info) != FALSE;
    return process.started;
}

HWND waitForWindow(const wchar_t* className, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 100) {
        if (HWND window = FindWindowW(className, nullptr)) return window;
        Sleep(100);
    }
    return nullptr;
}

DWORD waitForExit(Process& process, DWORD timeoutMs) {
    if (WaitForSingleObject(process.info.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process.info.hProcess, &code);
    return code;
}

}  // namespace

TEST(EndToEnd, StartsShowsTilesAndQuits) {
    Process program;
    ASSERT_TRUE(startProgram(program, L""));
    HWND tray = waitForWindow(L"vantorel.Tray.1", 20000);
    ASSERT_NE(tray, nullptr) << "owner window did not appear";
    HWND windshield = waitForWindow(L"vantorel.Windshield.1", 20000);
    ASSERT_NE(windshield, nullptr) << "windshield did not appear";
    EXPECT_NE(GetForegroundWindow(), windshield);
    EXPECT_EQ(GetWindowLongW(windshield, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

    Sleep(2500);  // let the first frames arrive
    hud::test::ScreenImage screen = hud::test::captureScreen();
    ASSERT_GT(screen.width, 0);
    hud::test::savePng(screen, artifactPath(L"e2e-start.png"));

    RECT rect{};
    ASSERT_TRUE(GetWindowRect(windshield, &rect));
    int lit = 0, total = 0;
    for (int y = rect.top; y < rect.bottom; y += 4)
        for (int x = rect.left; x < rect.right; x += 4) {
            if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) continue;
            ++total;
            if ((screen.at(x, y) & 0x00FFFFFFu) != 0) ++lit;
        }
    ASSERT_GT(total, 0);
    EXPECT_GT(lit, total / 20) << "no tiles drawn inside the windshield";

    // A second start must not create a second instance.
    Process second;
    ASSERT_TRUE(startProgram(second, L"--startup"));
    EXPECT_EQ(waitForExit(second, 20000), 0u);
    EXPECT_EQ(WaitForSingleObject(program.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    Process quit;
    ASSERT_TRUE(startProgram(quit, L"--quit"));
    EXPECT_EQ(waitForExit(quit, 70000), 0u);
    EXPECT_EQ(waitForExit(program, 10000), 0u) << "program did not end on --quit";
}
