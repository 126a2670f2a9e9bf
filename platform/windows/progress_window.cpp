/*
 * Runs a progress window on a thread of its own; the first ShowProgressWindow starts it and
 * CloseProgressWindow ends it. The caller stores the title, text and percent in `shown` under
 * shownLock and posts kUpdate. The window thread then copies `shown` under the same lock in Draw
 * and sets the controls, which only it touches. Open waits on the `opened` event until RunWindow
 * has made the window or given up. A failure sets `failed`, so no later call tries again.
 */
#include "progress_window.h"

#include <mutex>

#include "interrupts.h"
#include "progress_text.h"
#include "wide_text.h"
#include "windows_api.h"
// commctrl.h needs windows.h first
#include <commctrl.h>

namespace {

// Messages from WM_APP up cannot clash with system ones. Posting them is how other threads ask the
// window thread to redraw or to destroy itself.
constexpr UINT kUpdate = WM_APP + 1;
constexpr UINT kClose = WM_APP + 2;
// Layout from top to bottom is margin, text, margin, bar, margin, button, margin, which is the 4 *
// kMargin + kTextHeight + kBarHeight + kButtonHeight client height in MakeWindow.
constexpr int kMargin = 12;
constexpr int kWidth = 460;
constexpr int kTextHeight = 40;
constexpr int kBarHeight = 20;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 28;
// Both waits are bounded, so a window thread that hangs cannot hold the run forever.
constexpr DWORD kOpenWaitMs = 10000;
constexpr DWORD kCloseWaitMs = 10000;
const wchar_t kClassName[] = L"ZelProgress";

// The sizes above are at 96 dots an inch; the programs are DPI-aware (windowed.manifest), so
// on a screen scaled above 100 % they grow with the system's font.
int screenDpi = 96;

// MulDiv scales and rounds: at 144 dpi a 12-pixel margin becomes 18. Until MakeWindow reads the
// screen's DPI, the factor stays 1.
int Scaled(int pixels) {
    return MulDiv(pixels, screenDpi, 96);
}

// What the window shows, set by the main thread (or the countdown's) and drawn by the
// window's own.
struct Shown {
    std::wstring title;
    std::wstring text;
    // Any negative percent makes the bar pulse.
    int percent = -1;
};

struct Controls {
    HWND text = nullptr;
    HWND bar = nullptr;
    bool pulsing = false;
    HFONT font = nullptr;
};

std::mutex shownLock;
Shown shown;
Controls controls;  // the window thread's alone
HWND window = nullptr;
HANDLE thread = nullptr;
HANDLE opened = nullptr;  // set once the window is there, or could not be made
bool failed = false;      // a window that could not be made is not tried again

void SetFont(HWND control) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(controls.font), TRUE);
}

// A pulsing bar and one that fills are made differently (the marquee is a style of its own).
void MakeBar(HWND parent, bool pulsing) {
    // Switching between pulsing and filling replaces the bar. The old one is destroyed first so
    // two bars never overlap.
    if (controls.bar != nullptr) {
        DestroyWindow(controls.bar);
    }
    DWORD style = WS_CHILD | WS_VISIBLE | (pulsing ? PBS_MARQUEE : 0);
    controls.bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", style, Scaled(kMargin),
                                   Scaled(2 * kMargin + kTextHeight), Scaled(kWidth - 2 * kMargin),
                                   Scaled(kBarHeight), parent, nullptr, nullptr, nullptr);
    controls.pulsing = pulsing;
    if (pulsing) {
        // The marquee steps every 30 ms. A filling bar gets the range 0 to 100, so a percent is
        // its position directly.
        SendMessageW(controls.bar, PBM_SETMARQUEE, TRUE, 30);
    } else {
        SendMessageW(controls.bar, PBM_SETRANGE32, 0, 100);
    }
}

void Draw(HWND self) {
    // The whole Shown is copied under the lock and drawn outside it, so the main thread never
    // waits on window calls while holding the lock.
    Shown now;
    {
        std::lock_guard<std::mutex> hold(shownLock);
        now = shown;
    }
    SetWindowTextW(controls.text, now.text.c_str());
    bool pulsing = now.percent < 0;
    // The bar is made on the first draw and remade only when the percent changes sign. For
    // example, -1 then 40 turns the marquee into a filling bar at 40.
    if (controls.bar == nullptr || controls.pulsing != pulsing) {
        MakeBar(self, pulsing);
    }
    if (!pulsing) {
        SendMessageW(controls.bar, PBM_SETPOS, static_cast<WPARAM>(now.percent), 0);
    }
}

void MakeControls(HWND self) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // If the message font cannot be read, the font stays null and WM_SETFONT leaves the controls
    // in the system font.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        controls.font = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    // SS_NOPREFIX keeps an & in the text from being shown as an underline.
    controls.text = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                                    Scaled(kMargin), Scaled(kMargin), Scaled(kWidth - 2 * kMargin),
                                    Scaled(kTextHeight), self, nullptr, nullptr, nullptr);
    SetFont(controls.text);
    // The id IDCANCEL is what both a click and IsDialogMessageW's Esc send in WM_COMMAND, so one
    // case in Procedure serves both.
    HWND button = CreateWindowExW(
        0, L"BUTTON", L"Storno", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
        Scaled(kWidth - kMargin - kButtonWidth), Scaled(3 * kMargin + kTextHeight + kBarHeight),
        Scaled(kButtonWidth), Scaled(kButtonHeight), self,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), nullptr, nullptr);
    SetFont(button);
    SetFocus(button);
}

LRESULT CALLBACK Procedure(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kUpdate:
            Draw(self);
            return 0;
        case kClose:
            DestroyWindow(self);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                EndAsCtrlC();
            }
            return 0;
        case WM_CLOSE:  // the close button, as Storno
            EndAsCtrlC();
            return 0;
        // Frees the font and resets the control handles, so a later window starts with a new bar.
        // PostQuitMessage then ends the thread's message loop.
        case WM_DESTROY:
            if (controls.font != nullptr) {
                DeleteObject(controls.font);
            }
            controls = Controls{};
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(self, message, wParam, lParam);
    }
}

HWND MakeWindow() {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&common);
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    kind.lpfnWndProc = Procedure;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.hIcon = LoadIconW(kind.hInstance, MAKEINTRESOURCEW(1));   // the program's own
    kind.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    kind.lpszClassName = kClassName;
    // The result is not checked; for a second window the class registered the first time is used.
    RegisterClassExW(&kind);
    // The DPI is read before any size is scaled, since every Scaled call below depends on it.
    if (HDC screen = GetDC(nullptr); screen != nullptr) {
        screenDpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, Scaled(kWidth),
               Scaled(4 * kMargin + kTextHeight + kBarHeight + kButtonHeight)};
    // Grows the client rectangle by the caption and borders, so the controls keep their full
    // height. The window is then centred on the primary screen.
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    std::wstring title;
    {
        std::lock_guard<std::mutex> hold(shownLock);
        title = shown.title;
    }
    HWND self = CreateWindowExW(0, kClassName, title.c_str(), style,
                                (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                nullptr, nullptr, kind.hInstance, nullptr);
    if (self != nullptr) {
        MakeControls(self);
        Draw(self);
        ShowWindow(self, SW_SHOWNORMAL);
        SetForegroundWindow(self);
    }
    return self;
}

DWORD WINAPI RunWindow(LPVOID) {
    HWND self = MakeWindow();
    // `window` is set before the event, so Open, once woken, sees either the window or null. A
    // null window ends the thread at once.
    window = self;
    SetEvent(opened);
    if (self == nullptr) {
        return 0;
    }
    MSG message;
    // GetMessageW gives 0 after WM_DESTROY's PostQuitMessage and -1 on error, and either ends the
    // loop and the thread.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(self, &message)) {  // Enter, Esc and Space press Storno
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}

bool Open() {
    if (failed) {
        return false;
    }
    // A manual-reset event stays set, so the wait cannot miss it even if RunWindow sets it before
    // the wait begins.
    opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread = opened != nullptr ? CreateThread(nullptr, 0, RunWindow, nullptr, 0, nullptr) : nullptr;
    // A timeout or a window that could not be made both count as failure, and no window is tried
    // again for the rest of the run.
    if (thread == nullptr || WaitForSingleObject(opened, kOpenWaitMs) != WAIT_OBJECT_0 ||
        window == nullptr) {
        failed = true;
        return false;
    }
    return true;
}

}  // namespace

void ShowProgressWindow(const std::string& title, const std::string& text, int percent) {
    ProgressLines lines = SplitProgressText(text);
    {
        std::lock_guard<std::mutex> hold(shownLock);
        shown.title = WideFromAnsi(title);
        shown.text = WideFromAnsi(lines.first + "\r\n" + lines.second);
        // Only the top is capped: 250 becomes 100, while a negative value stays and makes the bar
        // pulse.
        shown.percent = percent > 100 ? 100 : percent;
    }
    // The values are stored before opening, so MakeWindow's title and first Draw already show
    // them. When no window can be made, they are only stored.
    if (window == nullptr && !Open()) {
        return;
    }
    PostMessageW(window, kUpdate, 0, 0);
}

void CloseProgressWindow() {
    if (window == nullptr) {
        return;
    }
    // Waiting on the thread lets the window be destroyed and its font freed before the handles are
    // closed. The state is then reset, so a later call opens a new window.
    PostMessageW(window, kClose, 0, 0);
    WaitForSingleObject(thread, kCloseWaitMs);
    CloseHandle(thread);
    CloseHandle(opened);
    thread = nullptr;
    opened = nullptr;
    window = nullptr;
}
