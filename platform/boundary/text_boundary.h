// Conversions at the operating-system boundary: the programs hold Windows-1250 bytes, the
// system speaks UTF-8. A character with no form in the target becomes "?".
#pragma once

#include <string>
#include <string_view>

std::string AnsiFromUtf8(std::string_view utf8);
std::string Utf8FromAnsi(std::string_view ansi);
std::string OemFromUtf8(std::string_view utf8);
std::string Utf8FromOem(std::string_view oem);

// A Windows-1250 text of the program's own (its usage, its version) on standard output, in
// the code set of the user's locale.
void WriteStandardOutput(const std::string& ansi);

// A text that comes from the system (an argument, the current folder, a dialog's answer):
// Windows-1250 like any other, "?" where a character has no Windows-1250 form; such a text
// is remembered with its own bytes.
std::string AnsiFromSystem(std::string_view utf8);
// A path on its way to the system: UTF-8, and where it starts (at its start or after a "/")
// with a remembered text, or with the first part of one that holds a "?" it lost, the text's
// own bytes come back. Texts shown to a person go through Utf8FromAnsi and keep the "?".
std::string SystemFromAnsi(std::string_view ansi);
