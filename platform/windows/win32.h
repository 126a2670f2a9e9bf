// The Win32 calls the programs are written against: on Windows the real API. The calls the
// layer wraps (see windows_api.h) go to the wrappers in the programs; the layer itself,
// built with ZEL_WINDOWS_LAYER, sees the real ones.
#pragma once

#include "windows_api.h"

#ifndef ZEL_WINDOWS_LAYER
#define MessageBoxA ZelMessageBoxA
#define GetOpenFileNameA ZelGetOpenFileNameA
#define GetSaveFileNameA ZelGetSaveFileNameA
#define ShellExecuteA ZelShellExecuteA
#define CreateFileA ZelCreateFileA
#define ReadFile ZelReadFile
#define WriteFile ZelWriteFile
#define SetCommState ZelSetCommState
#define CloseHandle ZelCloseHandle
#define SetConsoleCtrlHandler ZelSetConsoleCtrlHandler
#define ReplaceFileA ZelReplaceFileA
#define DeleteFileA ZelDeleteFileA
#define CreateDirectoryA ZelCreateDirectoryA
#define CopyFileA ZelCopyFileA
#define MoveFileExA ZelMoveFileExA
#define GetCurrentDirectoryA ZelGetCurrentDirectoryA
#define GetTempPathA ZelGetTempPathA
#define SetFileAttributesA ZelSetFileAttributesA
#define FindFirstFileA ZelFindFirstFileA
#define FindNextFileA ZelFindNextFileA
#define OemToCharBuffA ZelOemToCharBuffA
#define OemToCharA ZelOemToCharA
#define CharToOemBuffA ZelCharToOemBuffA
#endif
