#pragma once
#include <windows.h>

namespace hud::test {

// A plain window of a class registered on first use (fake shell windows, parents, owners).
inline HWND makeWindow(const wchar_t* className, HWND parent, DWORD exStyle, DWORD style, int width = 10,
                       int height = 10) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(exStyle, className, L"", style, 0, 0, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace hud::test
