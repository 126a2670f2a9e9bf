// Files by identity, not by name: what a run made or chose it holds open and acts on through
// that handle; a name is asked again only to check that it still leads to the same file,
// right before anything that cannot be undone. Calls of this system's own, made per system.
#pragma once

#include <cstdint>

#include "win32.h"

// What stays with a file whatever names it has: its volume and its index there.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
};

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.volume == b.volume && a.index == b.index;
}
inline bool operator!=(const FileIdentity& a, const FileIdentity& b) {
    return !(a == b);
}

// The identity of the open file.
BOOL GetFileIdentity(HANDLE file, FileIdentity* identity);

// The identity of what `path` names now: with `followLink` what a link there leads to, else
// the link itself. FALSE with ERROR_FILE_NOT_FOUND (or ERROR_PATH_NOT_FOUND) where nothing
// has that name.
BOOL GetNameIdentity(LPCSTR path, BOOL followLink, FileIdentity* identity);

// Puts the file the run holds open as `held`, named `heldName`, in place of `target`: an
// existing target stays the same file and takes the content (ReplaceFileA's meaning); a free
// name becomes the held file, with the rights a new file gets. What is changed on the held
// file (rights, owner, the flush) goes through the handle, and `heldName` is checked to still
// lead to it right before it is renamed or deleted. The handle is closed in any case; it must
// have DELETE access (Windows gives a free name to the file through it). The placed file keeps
// no mark of a staging file (FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_TEMPORARY).
// FALSE with ERROR_SHARING_VIOLATION when `heldName` leads elsewhere (nothing done; on Windows
// also when it was changed in the moment ReplaceFileW needs the file let go, seen right after),
// with ERROR_ACCESS_DENIED when `target` is a link that may not be followed (another user's in a
// folder anyone may write that keeps others' files), with ERROR_FILE_NOT_FOUND when `target`
// is a link that names no file.
BOOL PlaceHeldFile(HANDLE held, LPCSTR heldName, LPCSTR target);

// Takes the disk space that putting `held` in place of `target` will need beyond the held
// file itself: room for its content in a target that is written in place (a file with other
// names, one on another volume or in a folder that may not be written). FALSE with
// ERROR_DISK_FULL, and nothing changed, where there is not enough; with ERROR_ACCESS_DENIED
// where `target` is a link that may not be followed.
BOOL ReserveRoomToPlace(HANDLE held, LPCSTR target);

// Writes the whole content of the held file into `path`, a file made new by this call (never
// a file or link that was there).
BOOL CopyHeldFile(HANDLE held, LPCSTR path);
