// The small records a run leaves to a later one (its own record of the files it makes, a
// swap record): fields each ended by a zero byte, so that a record cut short by a kill is read
// back up to its last whole field and loses only what was not finished.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32.h"

// The whole fields of what is left to read of `file`, read until at least `limit` bytes came
// or the file ended.
std::vector<std::string> ReadRecordFields(HANDLE file, size_t limit = std::string::npos);

// A field that holds a number: decimal digits only, and a value that fits.
bool ParseRecordNumber(const std::string& text, uint64_t& number);
