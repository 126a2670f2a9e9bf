// The box's buttons are renamed once it has set them up (its WM_INITDIALOG has returned) and
// before it is shown, by a hook on this thread for the length of the call.
#include "czech_buttons.h"

namespace {

struct ButtonName {
    int id;
    const wchar_t* text;
};

// What the programs' boxes have (MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL), named as a
// Czech Windows names them.
constexpr ButtonName kButtonNames[] = {
    {IDOK, L"OK"}, {IDCANCEL, L"Storno"}, {IDYES, L"&Ano"}, {IDNO, L"&Ne"}};

thread_local HHOOK renaming = nullptr;

LRESULT CALLBACK RenameButtons(int code, WPARAM flag, LPARAM call) {
    if (code == HC_ACTION) {
        const auto* returned = reinterpret_cast<const CWPRETSTRUCT*>(call);
        if (returned->message == WM_INITDIALOG) {
            for (const ButtonName& button : kButtonNames) {
                if (HWND control = GetDlgItem(returned->hwnd, button.id); control != nullptr) {
                    SetWindowTextW(control, button.text);
                }
            }
        }
    }
    return CallNextHookEx(renaming, code, flag, call);
}

}  // namespace

int MessageBoxWithCzechButtons(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // Without the hook the box still works, with the system's own names.
    renaming = SetWindowsHookExW(WH_CALLWNDPROCRET, RenameButtons, nullptr, GetCurrentThreadId());
    int answer = MessageBoxW(owner, text, caption, type);
    if (renaming != nullptr) {
        UnhookWindowsHookEx(renaming);
        renaming = nullptr;
    }
    return answer;
}
