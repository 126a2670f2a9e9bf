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
void CheckSettingsFileOnce(const std::string& path) {
    static bool checked = false;
    if (checked) {
        return;
    }
    checked = true;
    bool named = std::getenv("ZEL_INI") != nullptr && *std::getenv("ZEL_INI") != '\0';
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int err = errno;
    struct stat info;
    if (fd >= 0) {
        err = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) ? EISDIR : 0;
        close(fd);
    }
    if (err == 0 || (err == ENOENT && !named)) {
        return;
    }
    std::string why = err == ENOENT   ? "neexistuje"
                      : err == EISDIR ? "je to složka"
                      : err == EACCES ? "chybí právo jej číst"
                                      : std::strerror(err);
    WarnAboutSettings("soubor nastavení " + path + (named ? " (ZEL_INI)" : "") +
                      " nelze číst: " + why + "; platí výchozí hodnoty");
}

}  // namespace

std::optional<std::string> ReadProfileValue(const std::string& section, const std::string& key) {
    CheckSettingsFileOnce(SettingsPath());
    // A line that starts with blanks is a line of its own in WIN.INI, not a continuation.
    ini_allow_multiline = false;
    Lookup lookup{section, key, std::nullopt};
    ini_parse(SettingsPath().c_str(), MatchEntry, &lookup);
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
