// The Win32 calls the programs are written against: the one header of them for both layers.
// Every text passed in or out is Windows-1250 bytes ("ANSI"); the layer converts at the
// operating-system boundary. On Windows it is the real API, where the calls the Windows layer
// wraps for the script mode, the transcript and ZEL_CAPTURE go to its wrappers; the layer
// itself, built with ZEL_WINDOWS_LAYER, sees the real ones. On Linux it declares what the
// Linux layer implements.
#pragma once

#ifdef _WIN32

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
// The programs' handlers, run only while the port is open (windows/interrupts.cpp).
BOOL ZelSetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);
// The real call on the full paths of both names: the same on Windows, and wine 8 refuses a
// relative name here (error 267) where Windows takes it.
BOOL ZelReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags,
                     LPVOID exclude, LPVOID reserved);
// The file calls on Windows-1250 paths, through the W calls (windows/files.cpp).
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

#else

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int BOOL;
typedef int INT;
typedef unsigned int UINT;
typedef intptr_t LPARAM;
typedef void* HANDLE;
typedef void* HWND;
typedef void* HINSTANCE;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef DWORD* LPDWORD;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr DWORD MAXDWORD = 0xFFFFFFFF;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t{-1});

// CreateFileA
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
// Lets the held file be renamed through its handle (PlaceHeldFile): Windows asks for the right;
// the Linux layer renames by the folder and needs none.
constexpr DWORD DELETE = 0x00010000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
// Opens the file, or makes it new where there is none: through a link that names no file yet
// too, where the link's folder lets it be followed (in a folder that anyone may write and
// that keeps others' files, only a link of the user's own or of the folder's owner).
constexpr DWORD OPEN_ALWAYS = 4;
// A temporary file: the layer makes it private to the user.
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
// A staging file, kept out of sight on Windows until it is placed; nothing on Linux, where its
// name starts with a dot.
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
// SetFileAttributesA: no longer temporary; the layer gives it the rights a new file gets.
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// Opens a link itself instead of what it points to: nothing is written through a link.
constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;
// GetFileType
constexpr DWORD FILE_TYPE_UNKNOWN = 0;
constexpr DWORD FILE_TYPE_DISK = 1;
constexpr DWORD FILE_TYPE_CHAR = 2;
constexpr DWORD FILE_TYPE_PIPE = 3;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
// GetFileInformationByHandle (of the times, only the record's layout) and FindFirstFileA:
// 100-nanosecond steps since 1601.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
// FindFirstFileA: a file of a folder, its name and when it was last written.
constexpr DWORD MAX_PATH = 260;
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};
// SetFileInformationByHandle: the disk space a file holds, at least its size.
union LARGE_INTEGER {
    int64_t QuadPart;
};
struct FILE_ALLOCATION_INFO {
    LARGE_INTEGER AllocationSize;
};
enum FILE_INFO_BY_HANDLE_CLASS { FileAllocationInfo = 5 };
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// MoveFileExA returns once the file and its new folder entry are on the disk.
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// Windows error numbers the layer gives through GetLastError.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_TIMEOUT = 1460;

// MessageBoxA styles and results
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x0;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// File-dialog flags
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x8000;

constexpr INT SW_SHOWMAXIMIZED = 3;

// SetConsoleCtrlHandler. WINAPI is the calling convention of what Windows calls back
// (stdcall on 32-bit Windows); Linux has just the one.
#define WINAPI
constexpr DWORD CTRL_C_EVENT = 0;
constexpr DWORD CTRL_CLOSE_EVENT = 2;
typedef BOOL(WINAPI* PHANDLER_ROUTINE)(DWORD ctrlType);

// DCB values
constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE TWOSTOPBITS = 2;
constexpr DWORD DTR_CONTROL_DISABLE = 0;
constexpr DWORD DTR_CONTROL_ENABLE = 1;
constexpr DWORD DTR_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_DISABLE = 0;
constexpr DWORD RTS_CONTROL_ENABLE = 1;
constexpr DWORD RTS_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_TOGGLE = 3;

struct DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    WORD wReserved;
    WORD XonLim;
    WORD XoffLim;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    WORD wReserved1;
};

struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
};

// ClearCommError: the line errors since the last call (or the opening), one flag per kind,
// and the queues. On Linux made from the driver's error counts (TIOCGICOUNT); a port that keeps
// none (a pseudo-terminal) reports no errors.
constexpr DWORD CE_RXOVER = 0x0001;    // the driver's receive buffer overflowed
constexpr DWORD CE_OVERRUN = 0x0002;   // the UART's own buffer overflowed: a byte was lost
constexpr DWORD CE_RXPARITY = 0x0004;  // a parity error
constexpr DWORD CE_FRAME = 0x0008;     // a byte with no stop bit where one belongs
constexpr DWORD CE_BREAK = 0x0010;     // the line held at space longer than a byte
struct COMSTAT {
    DWORD fCtsHold : 1;
    DWORD fDsrHold : 1;
    DWORD fRlsdHold : 1;
    DWORD fXoffHold : 1;
    DWORD fXoffSent : 1;
    DWORD fEof : 1;
    DWORD fTxim : 1;
    DWORD fReserved : 25;
    DWORD cbInQue;
    DWORD cbOutQue;
};
typedef COMSTAT* LPCOMSTAT;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

typedef uintptr_t (*LPOFNHOOKPROC)(HWND, UINT, uintptr_t, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
// The record up to lpTemplateName, the older layout that every version of the dialog takes.
constexpr DWORD OPENFILENAME_SIZE_VERSION_400A =
    offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);

// kernel32
DWORD GetLastError();
void SetLastError(DWORD error);
// A file made new (CREATE_NEW) with a template takes the template's rights and extended
// attributes before anything is written into it.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPVOID security, DWORD creation,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, LPDWORD written, LPVOID overlapped);
BOOL CloseHandle(HANDLE object);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
DWORD GetFileType(HANDLE file);
// With FileAllocationInfo, takes the disk space for that many bytes from the start (beyond
// the size the file keeps); a full disk fails with ERROR_DISK_FULL and changes nothing.
BOOL SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass, LPVOID info,
                                DWORD size);
// The file's size, its number of names, and what tells it apart (volume and index).
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* info);
BOOL DeleteFileA(LPCSTR name);
// Writes the file's data through to the disk.
BOOL FlushFileBuffers(HANDLE file);
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes);
BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists);
BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);
// Gives `replaced` the content of `replacement` and deletes `replacement`; `replaced` keeps
// its identity (what a link points to, its access rights, owner and other names).
BOOL ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, LPVOID exclude,
                  LPVOID reserved);
BOOL CreateDirectoryA(LPCSTR path, LPVOID security);
// The files of a folder whose names fit a pattern ("folder/prefix*.TMP": one "*" in the name);
// only the name and the time of the last write are filled in.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
BOOL FindClose(HANDLE search);
DWORD GetCurrentDirectoryA(DWORD length, LPSTR buffer);
DWORD GetTempPathA(DWORD length, LPSTR buffer);
BOOL GetCommState(HANDLE port, DCB* dcb);
BOOL SetCommState(HANDLE port, DCB* dcb);
BOOL GetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts);
BOOL SetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts);
BOOL ClearCommError(HANDLE port, LPDWORD errors, LPCOMSTAT status);
UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
DWORD GetTickCount();
DWORD GetCurrentProcessId();
void GetLocalTime(SYSTEMTIME* time);
[[noreturn]] void ExitProcess(UINT exitCode);
// Handlers run, last added first, when Ctrl-C or a request to end comes while the port is open;
// then the run ends with 128 + the signal's number. A null handler with TRUE holds Ctrl-C (and
// SIGTERM, SIGHUP) off until the same with FALSE.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);

// user32
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL OemToCharBuffA(LPCSTR source, LPSTR target, DWORD length);
BOOL OemToCharA(LPCSTR source, LPSTR target);
BOOL CharToOemBuffA(LPCSTR source, LPSTR target, DWORD length);

// comdlg32
BOOL GetOpenFileNameA(OPENFILENAMEA* dialog);
BOOL GetSaveFileNameA(OPENFILENAMEA* dialog);

// shell32
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, INT showCommand);

#endif
