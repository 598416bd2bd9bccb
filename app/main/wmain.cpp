// Program entry point (interim): single instance, "--quit", the hidden owner window
// and a windshield that shows a test pattern until the application object lands.
#include <windows.h>
#include <string>

namespace {

constexpr wchar_t kMutexName[] = L"Local\\vantorel.Windshield.v1";
constexpr wchar_t kTrayClass[] = L"vantorel.Tray.1";
constexpr wchar_t kTrayTitle[] = L"Vantorel tray";
constexpr wchar_t kWindshieldClass[] = L"vantorel.Windshield.1";

std::wstring processImagePath(DWORD pid) {
    std::wstring path;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return path;
    wchar_t buffer[MAX_PATH * 2];
    DWORD size = static_cast<DWORD>(std::size(buffer));
    if (QueryFullProcessImageNameW(process, 0, buffer, &size)) path.assign(buffer, size);
    CloseHandle(process);
    return path;
}

// Closes the instance started from this executable and waits up to 60 s for it to end.
int quitRunningInstance() {
    std::wstring self = processImagePath(GetCurrentProcessId());
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, kTrayClass, kTrayTitle)) != nullptr) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == GetCurrentProcessId() || lstrcmpiW(processImagePath(pid).c_str(), self.c_str()) != 0) continue;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (process) {
            WaitForSingleObject(process, 60000);
            CloseHandle(process);
        }
        return 0;
    }
    return 0;
}

void presentTestPattern(HWND windshield, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    auto* pixels = static_cast<UINT32*>(bits);
    const int tile = 160;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inTile = (x % tile) >= 8 && (y % tile) >= 8;
            pixels[y * width + x] = inTile ? 0xE0C08818u : 0u;  // premultiplied amber, else clear
        }
    POINT source{0, 0};
    SIZE size{width, height};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(windshield, screen, nullptr, &size, memory, &source, 0, &blend, ULW_ALPHA);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

LRESULT CALLBACK trayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    std::wstring arguments = commandLine ? commandLine : L"";
    if (arguments.find(L"--quit") != std::wstring::npos) return quitRunningInstance();

    HANDLE mutex = CreateMutexW(nullptr, TRUE, kMutexName);
    if (!mutex) return 1;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return 0;
    }

    WNDCLASSEXW trayClass{sizeof(trayClass)};
    trayClass.lpfnWndProc = trayProc;
    trayClass.hInstance = instance;
    trayClass.lpszClassName = kTrayClass;
    RegisterClassExW(&trayClass);
    WNDCLASSEXW windshieldClass{sizeof(windshieldClass)};
    windshieldClass.lpfnWndProc = DefWindowProcW;
    windshieldClass.hInstance = instance;
    windshieldClass.lpszClassName = kWindshieldClass;
    windshieldClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassExW(&windshieldClass);

    HWND owner = CreateWindowExW(0, kTrayClass, kTrayTitle, 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    const int width = 640, height = 320;
    HWND windshield = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kWindshieldClass, L"Vantorel",
                                      WS_POPUP, 40, 40, width, height, owner, nullptr, instance, nullptr);
    presentTestPattern(windshield, width, height);
    ShowWindow(windshield, SW_SHOWNOACTIVATE);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
