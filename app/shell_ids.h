#pragma once
#include <windows.h>

namespace hud {

constexpr wchar_t kMutexName[] = L"Local\\vantorel.Windshield.v1";
constexpr wchar_t kTrayClassName[] = L"vantorel.Tray.1";
constexpr wchar_t kTrayWindowTitle[] = L"Vantorel tray";
constexpr wchar_t kWindshieldClassName[] = L"vantorel.Windshield.1";
constexpr wchar_t kWindshieldTitle[] = L"Vantorel";
constexpr wchar_t kPresentedFrameProperty[] = L"vantorel.PresentedFrame";
constexpr wchar_t kProductName[] = L"Vantorel";

// Messages to the tray window.
constexpr UINT kMsgTrayIcon = WM_APP + 1;
constexpr UINT kMsgSampleReady = WM_APP + 2;
constexpr UINT kMsgActivate = WM_APP + 3;
constexpr UINT kMsgTrayAction = WM_APP + 4;
constexpr UINT kMsgSettingsChanged = WM_APP + 20;
constexpr UINT kMsgCitySearch = WM_APP + 21;
// The settings window's own messages.
constexpr UINT kMsgRebuildSettings = WM_APP + 22;
constexpr UINT kMsgRefreshStartupState = WM_APP + 23;
constexpr UINT kMsgShowReading = WM_APP + 24;
constexpr UINT kMsgReshuffle = WM_APP + 25;

// wParam of kMsgTrayAction.
constexpr WPARAM kTrayActionMenu = 0;
constexpr WPARAM kTrayActionSettings = 1;
constexpr WPARAM kTrayActionNextReading = 3;

// Timers of the tray window.
constexpr UINT_PTR kTimerTick = 1;
constexpr UINT_PTR kTimerSaveSettings = 2;
constexpr UINT_PTR kTimerTransition = 3;
constexpr UINT_PTR kTimerReveal = 4;
constexpr UINT_PTR kTimerMarquee = 5;

}  // namespace hud
