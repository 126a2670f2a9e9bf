// Settings from the file named by ZEL_INI, else ${XDG_CONFIG_HOME:-$HOME/.config}/zel/win.ini.
#include "profile.h"

#include <errno.h>
#include <fcntl.h>
#include <ini.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "terminal.h"
#include "text_boundary.h"
#include "win32.h"

std::string SettingsPath() {
    if (const char* named = std::getenv("ZEL_INI"); named != nullptr && *named != '\0') {
        return named;
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
        return std::string(config) + "/zel/win.ini";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/zel/win.ini";
}

namespace {

struct Lookup {
    const std::string& section;
    const std::string& key;
    std::optional<std::string> value;
};

int MatchEntry(void* user, const char* section, const char* name, const char* value) {
    auto* lookup = static_cast<Lookup*>(user);
    if (!lookup->value && strcasecmp(section, lookup->section.c_str()) == 0 &&
        strcasecmp(name, lookup->key.c_str()) == 0) {
        lookup->value = value;
    }
    return 1;
}

// One line on standard error about the settings, in the user's code set.
void WarnAboutSettings(const std::string& utf8) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, TerminalText(utf8).c_str());
}

// A settings file that the person named (or that is there) but cannot be read gives the
// defaults, as a missing one does; said once a run, so that nobody wonders why settings
// do not take. The usual file that is simply not there is no news.
void WarnAboutSettingsFileOnce(const std::string& path, const SettingsFileText& file) {
    static bool warned = false;
    bool named = std::getenv("ZEL_INI") != nullptr && *std::getenv("ZEL_INI") != '\0';
    if (warned || file.text || (file.error == ENOENT && !named)) {
        return;
    }
    warned = true;
    WarnAboutSettings("soubor nastavení " + path + (named ? " (ZEL_INI)" : "") +
                      " nelze číst: " + file.why + "; platí výchozí hodnoty");
}

}  // namespace

SettingsFileText ReadSettingsFile(const std::string& path) {
    SettingsFileText file;
    auto fail = [&file](int error, std::string why) {
        file.error = error;
        file.why = std::move(why);
        return file;
    };
    auto failWithErrno = [&fail](int error) {
        return fail(error, error == ENOENT   ? "neexistuje"
                           : error == EISDIR ? "je to složka"
                           : error == EACCES ? "chybí právo jej číst"
                                             : std::strerror(error));
    };
    // Looked at before it is opened: opening a FIFO waits for a writer, a device may do
    // something of its own when opened, and reading one (/dev/zero) may never end.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return failWithErrno(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return failWithErrno(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(ENODEV, "není to obyčejný soubor");
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return failWithErrno(errno);
    }
    // Checked again on what was opened: the name may have come to mean another file since.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return fail(ENODEV, "není to obyčejný soubor");
    }
    std::string text;
    char buffer[8192];
    ssize_t got = 0;
    while (text.size() <= kSettingsFileMax && (got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            int error = errno;
            close(fd);
            return failWithErrno(error);
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    if (text.size() > kSettingsFileMax) {
        return fail(EFBIG, "je větší než " + std::to_string(kSettingsFileMax / 1024) + " KiB");
    }
    file.text = std::move(text);
    return file;
}

std::optional<std::string> ReadProfileValue(const std::string& section, const std::string& key) {
    std::string path = SettingsPath();
    SettingsFileText file = ReadSettingsFile(path);
    WarnAboutSettingsFileOnce(path, file);
    if (!file.text) {
        return std::nullopt;
    }
    // A line that starts with blanks is a line of its own in WIN.INI, not a continuation.
    ini_allow_multiline = false;
    Lookup lookup{section, key, std::nullopt};
    ini_parse_string(file.text->c_str(), MatchEntry, &lookup);
    return lookup.value;
}

unsigned int ProfileNumber(const std::string& value, bool* whole) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) {
        ++i;
    }
    bool negative = i < value.size() && value[i] == '-';
    if (negative) {
        ++i;
    }
    size_t digits = i;
    unsigned int number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10u + static_cast<unsigned int>(value[i] - '0');
    }
    if (whole != nullptr) {
        *whole = i > digits && value.find_first_not_of(" \t", i) == std::string::npos;
    }
    return negative ? 0u - number : number;
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue) {
    std::optional<std::string> value = ReadProfileValue(Utf8FromAnsi(section), Utf8FromAnsi(key));
    if (!value || value->empty()) {
        return static_cast<UINT>(defaultValue);
    }
    bool whole = false;
    UINT number = ProfileNumber(*value, &whole);
    if (!whole) {
        // Read as Windows reads it all the same; the person learns what was made of it.
        WarnAboutSettings("nastavení " + SettingsPath() + ": [" + Utf8FromAnsi(section) + "] " +
                          Utf8FromAnsi(key) + "=" + *value + " není číslo; platí " +
                          std::to_string(static_cast<INT>(number)));
    }
    return number;
}
