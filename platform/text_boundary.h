// Conversions at the operating-system boundary: the programs hold Windows-1250 bytes, the
// system speaks UTF-8. A character with no form in the target becomes "?".
#pragma once

#include <string>
#include <string_view>

std::string AnsiFromUtf8(std::string_view utf8);
std::string Utf8FromAnsi(std::string_view ansi);
std::string OemFromUtf8(std::string_view utf8);
std::string Utf8FromOem(std::string_view oem);
