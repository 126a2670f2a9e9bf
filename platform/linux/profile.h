// The user's settings file, read as GetProfileIntA reads WIN.INI.
#pragma once

#include <optional>
#include <string>

// The settings file: ZEL_INI, else ${XDG_CONFIG_HOME:-$HOME/.config}/zel/win.ini.
std::string SettingsPath();

// The value of `key` in `section`, names matched without regard to case; the first
// occurrence counts. Nothing when the file, the section or the key is missing.
std::optional<std::string> ReadProfileValue(const std::string& section, const std::string& key);

// GetProfileIntA's number rule: blanks, an optional "-", decimal digits; the rest ignored.
unsigned int ProfileNumber(const std::string& value);
