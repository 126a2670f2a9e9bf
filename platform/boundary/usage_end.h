// The parts of the usage text that each system has its own of (UTF-8): where the settings
// file is, how ports are named, the environment, the exit codes that occur there, and where
// to read more.
#pragma once

#include <string>

// Where the settings are read from, as the line "Nastavení: …, oddíl [ZEL]:" names it.
std::string SettingsFileUsage();
// What follows the [ZEL] keys in the usage of zelpull or zelpush (`command`).
std::string TransferUsageEnd(const std::string& command);
// What follows zelsever's note that it reads no settings.
std::string SplitterUsageEnd();
