// Settings from the file named by ZEL_INI, else ${XDG_CONFIG_HOME:-$HOME/.config}/zel/win.ini.
#include "profile.h"

#include <ini.h>
#include <strings.h>

#include <cstdlib>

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

}  // namespace

std::optional<std::string> ReadProfileValue(const std::string& section, const std::string& key) {
    // A line that starts with blanks is a line of its own in WIN.INI, not a continuation.
    ini_allow_multiline = false;
    Lookup lookup{section, key, std::nullopt};
    ini_parse(SettingsPath().c_str(), MatchEntry, &lookup);
    return lookup.value;
}

unsigned int ProfileNumber(const std::string& value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) {
        ++i;
    }
    bool negative = i < value.size() && value[i] == '-';
    if (negative) {
        ++i;
    }
    unsigned int number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10u + static_cast<unsigned int>(value[i] - '0');
    }
    return negative ? 0u - number : number;
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue) {
    std::optional<std::string> value = ReadProfileValue(Utf8FromAnsi(section), Utf8FromAnsi(key));
    if (!value || value->empty()) {
        return static_cast<UINT>(defaultValue);
    }
    return ProfileNumber(*value);
}
