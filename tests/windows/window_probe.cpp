// Reads the progress window of a Windows program as a person sees it, from another process
// of the same wine: `zel_window_probe.exe look SECONDS [WORDS]` waits for the window (whose
// text holds WORDS), prints its title, its text, the kind of its bar and its button's
// text (UTF-8, one a line); `storno SECONDS` presses the button. `box SECONDS` waits for a
// message box and prints its title, its controls and its default button; `enter SECONDS`
// presses its default button. Ends with 1 (and "no window") when no window came within SECONDS.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                        nullptr, nullptr);
    return text;
}

std::wstring Wide(const char* ansi) {
    int length = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length - 1 : 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), length);
    return wide;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    wchar_t kind[64] = L"";
    GetClassNameW(child, kind, 64);
    std::wstring name = kind;
    if (name == PROGRESS_CLASSW) {
        bool pulsing = (GetWindowLongW(child, GWL_STYLE) & PBS_MARQUEE) != 0;
        std::printf("bar: %s\n", pulsing ? "pulsing" : "filling");
    } else {
        std::printf("%s: %s\n", Utf8(name).c_str(), Utf8(TextOf(child)).c_str());
    }
    return TRUE;
}

// A message box once it shows, read as a person sees it, or its default button pressed.
int ReadBox(int seconds, bool press) {
    HWND box = nullptr;
    for (int tries = 0; tries < seconds * 10 && box == nullptr; ++tries) {
        box = FindWindowW(L"#32770", nullptr);
        if (box == nullptr || !IsWindowVisible(box)) {
            box = nullptr;
            Sleep(100);
        }
    }
    if (box == nullptr) {
        std::printf("no window\n");
        return 1;
    }
    Sleep(300);  // shown: what it says now is what a person reads
    // The default button is the one drawn as such (BS_DEFPUSHBUTTON).
    HWND button = nullptr;
    for (HWND child = FindWindowExW(box, nullptr, L"Button", nullptr); child != nullptr;
         child = FindWindowExW(box, child, L"Button", nullptr)) {
        if ((GetWindowLongW(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) {
            button = child;
        }
    }
    if (!press) {
        std::printf("title: %s\n", Utf8(TextOf(box)).c_str());
        EnumChildWindows(box, PrintChild, 0);
        std::printf("default: %s\n", button != nullptr ? Utf8(TextOf(button)).c_str() : "none");
        std::fflush(stdout);
    } else if (button != nullptr) {
        SendMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string action = argc > 1 ? argv[1] : "look";
    int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    if (action == "box" || action == "enter") {
        return ReadBox(seconds, action == "enter");
    }
    std::wstring awaited = argc > 3 ? Wide(argv[3]) : L"";
    // The window is there before its controls: it counts once its bar is drawn, and its text
    // holds the awaited words.
    HWND window = nullptr;
    for (int tries = 0; tries < seconds * 10; ++tries) {
        window = FindWindowW(L"ZelProgress", nullptr);
        HWND text =
            window != nullptr ? FindWindowExW(window, nullptr, L"Static", nullptr) : nullptr;
        if (text != nullptr && FindWindowExW(window, nullptr, PROGRESS_CLASSW, nullptr) &&
            TextOf(text).find(awaited) != std::wstring::npos) {
            break;
        }
        window = nullptr;
        Sleep(100);
    }
    if (window == nullptr) {
        std::printf("no window\n");
        return 1;
    }
    if (action == "storno") {
        HWND button = GetDlgItem(window, IDCANCEL);
        SendMessageW(button, BM_CLICK, 0, 0);
        return 0;
    }
    std::printf("title: %s\n", Utf8(TextOf(window)).c_str());
    EnumChildWindows(window, PrintChild, 0);
    std::fflush(stdout);
    return 0;
}
