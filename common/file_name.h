// File names made from names that come from outside (the device, a backup file).
#pragma once

#include <string>

// Replaces each character a file name cannot hold (" * / : < > ? \ | and NUL) by "_", so that
// the name can never lead a path out of its folder; the length stays.
std::string CleanFileName(std::string name);
