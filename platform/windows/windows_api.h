// The real Win32 API, and what the Windows layer adds to it: the few calls it wraps for the
// script mode, the transcript and ZEL_CAPTURE, and the names Windows lacks.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// clang-format off: commdlg.h and shellapi.h need windows.h first
#include <commdlg.h>
#include <shellapi.h>
// clang-format on

#include <string>
#include <vector>

// The wrapped calls: each takes the same arguments as the call it stands for and calls the
// real one unless the run is scripted (dialogs) or recorded (port).
int ZelMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// A box's text with the note held for it below (notice.cpp), which it no longer holds after.
std::string TextWithNote(const std::string& text);
BOOL ZelGetOpenFileNameA(OPENFILENAMEA* dialog);
BOOL ZelGetSaveFileNameA(OPENFILENAMEA* dialog);
HINSTANCE ZelShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                           LPCSTR directory, INT showCommand);
HANDLE ZelCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                      DWORD creation, DWORD flags, HANDLE templateFile);
BOOL ZelReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL ZelWriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                  LPOVERLAPPED overlapped);
BOOL ZelSetCommState(HANDLE port, LPDCB dcb);
BOOL ZelCloseHandle(HANDLE object);
// The programs' handlers, run only while the port is open (see interrupts.cpp).
BOOL ZelSetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);
// The real call on the full paths of both names: the same on Windows, and wine 8 refuses a
// relative name here (error 267) where Windows takes it.
BOOL ZelReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags,
                     LPVOID exclude, LPVOID reserved);
// The file calls on Windows-1250 paths, through the W calls (see files.cpp).
BOOL ZelDeleteFileA(LPCSTR name);
BOOL ZelCreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security);
BOOL ZelCopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists);
BOOL ZelMoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);
DWORD ZelGetCurrentDirectoryA(DWORD size, LPSTR buffer);
DWORD ZelGetTempPathA(DWORD size, LPSTR buffer);
BOOL ZelSetFileAttributesA(LPCSTR name, DWORD attributes);
HANDLE ZelFindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found);
BOOL ZelFindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
// The name conversions between CP852 and Windows-1250, byte for byte, as the real calls
// convert (a near letter where there is one) but with those two code pages fixed.
BOOL ZelOemToCharBuffA(LPCSTR source, LPSTR target, DWORD length);
BOOL ZelOemToCharA(LPCSTR source, LPSTR target);
BOOL ZelCharToOemBuffA(LPCSTR source, LPSTR target, DWORD length);

// The process's arguments from the UTF-16 command line, in Windows-1250, without the
// program's own path.
std::vector<std::string> CommandLineToArgvA(int argc, char** argv);

// The separator of folders in the paths the programs make on this system.
constexpr char PATH_SEPARATOR = '\\';
