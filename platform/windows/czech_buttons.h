// The real message box with Czech buttons whatever the system's language: the boxes' texts
// name them ("Ano: … Ne: … Storno: …"), so an English Windows's Yes/No/Cancel would not match.
#pragma once

#include "windows_api.h"

// MessageBoxW, its buttons renamed before the box shows; the default button is the one
// `type` asks.
int MessageBoxWithCzechButtons(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
