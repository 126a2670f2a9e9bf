// The user's own folders: the private temporary folder, and the state folder where a run leaves
// what the next run needs. Neither may be one that someone else made first: a folder planted
// under the expected name is refused, never used.
#include "user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "buffer_out.h"
#include "errors.h"
#include "own_calls.h"
#include "terminal.h"
#include "text_boundary.h"
#include "win32.h"

namespace {

// Whether `folder` is a folder of the user's that no one else may enter; one of the user's own
// that others may enter is closed first (`tighten`), as it is the user's to close.
bool PrivateFolder(const std::string& folder, bool tighten) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool mine = fstat(fd, &info) == 0 && info.st_uid == geteuid();
    bool closed = mine && ((info.st_mode & 077) == 0 || (tighten && fchmod(fd, 0700) == 0));
    close(fd);
    return closed;
}

// Makes `folder` and the folders on the way to it that are missing, each private.
void MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        [[maybe_unused]] bool made = mkdir(folder.substr(0, slash).c_str(), 0700) == 0;
        if (slash == std::string::npos) {
            return;
        }
    }
}

// The fresh folder this run took instead of a refused one: one for the run, told of once.
struct FreshFolder {
    std::string refused;
    std::string fresh;
};
FreshFolder taken;

std::string FreshInsteadOf(const std::string& refused) {
    if (taken.refused == refused) {
        return taken.fresh;
    }
    std::string pattern = refused + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return "";
    }
    taken = {refused, pattern};
    std::atexit(RemoveFreshTemporaryFolder);
    std::string text = "dočasná složka " + refused +
                       " není jen vaše (patří jinému uživateli nebo do ní smějí jiní); "
                       "tento běh použije novou " +
                       pattern;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, TerminalText(text).c_str());
    return pattern;
}

}  // namespace

// ${TMPDIR:-/tmp}/zel-<uid>/, private to the user. A name that someone else took first (a
// folder of theirs, one others may write, a file) is refused; the run then takes a fresh
// folder of its own beside it, and says so.
DWORD GetTempPathA(DWORD length, LPSTR buffer) {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base != nullptr && *base != '\0' ? base : "/tmp");
    if (folder.back() != '/') {
        folder += '/';
    }
    folder += "zel-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        FailWithErrno(folder.c_str());
        return 0;
    }
    if (!PrivateFolder(folder, false)) {
        folder = FreshInsteadOf(folder);
        if (folder.empty()) {
            FailWithErrno();
            return 0;
        }
    }
    return CopyToBuffer(AnsiFromSystem(folder + "/"), length, buffer);
}

void RemoveFreshTemporaryFolder() {
    if (!taken.fresh.empty()) {
        rmdir(taken.fresh.c_str());  // only when the run left nothing in it
    }
}

// ${XDG_STATE_HOME:-$HOME/.local/state}/zel/: in the user's home, where no one else can make
// anything first.
std::string UserStateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else if (home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.local/state";
    } else {
        return "";  // a relative one would depend on the current folder
    }
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    std::string folder = base + "/zel";
    MakeFolders(folder);
    std::string ansi = AnsiFromSystem(folder + "/");
    // The records' names must still fit in a path the programs hold.
    if (!PrivateFolder(folder, true) || ansi.size() > 200) {
        return "";
    }
    return ansi;
}
