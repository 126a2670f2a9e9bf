// The user's settings file, read as GetProfileIntA reads WIN.INI.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The settings file: ZEL_INI, else ${XDG_CONFIG_HOME:-$HOME/.config}/zel/win.ini.
std::string SettingsPath();

// The largest settings file that is read; a WIN.INI is a few lines.
constexpr size_t kSettingsFileMax = size_t{1024} * 1024;

// The text of a settings file, or why it cannot be had. Only a regular file of at most
// kSettingsFileMax bytes is read: a FIFO or a device would hold the run for ever.
struct SettingsFileText {
    std::optional<std::string> text;
    int error = 0;    // errno of the failure; ENODEV for no regular file, EFBIG for one too big
    std::string why;  // the failure in words, for the person
};
SettingsFileText ReadSettingsFile(const std::string& path);

// The value of `key` in `section`, names matched without regard to case; the first
// occurrence counts. Nothing when the file, the section or the key is missing.
std::optional<std::string> ReadProfileValue(const std::string& section, const std::string& key);

// GetProfileIntA's number rule: blanks, an optional "-", decimal digits; the rest ignored.
// `whole` tells whether the value was that number and nothing else (blanks aside).
unsigned int ProfileNumber(const std::string& value, bool* whole = nullptr);

// `content` (a settings file) with the line `key=value` in `section`: the first line of that
// key in such a section is replaced, else the line follows the section's last entry, else the
// section is added at the end. Every other line, comments included, stays as it was.
std::string WithProfileEntry(const std::string& content, const std::string& section,
                             const std::string& key, const std::string& value);

// Writes `key=value` into `section` of the settings file, creating the file and its folder
// when missing; the file is replaced in one step. False with the reason in `why`.
bool WriteProfileEntry(const std::string& section, const std::string& key, const std::string& value,
                       std::string& why);
