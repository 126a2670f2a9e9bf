// The conversion that keeps track of where each byte came from, for the names of the system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Windows-1250 from UTF-8, as AnsiFromUtf8, with the UTF-8 bytes that each Windows-1250 byte
// stands for appended to `sources` (one entry a byte; pointing into `utf8`).
std::string AnsiFromUtf8Traced(std::string_view utf8, std::vector<std::string_view>& sources);
