// What zelsim prints on its standard output: the path of its line first, its summary (a line
// of JSON) last.
#pragma once

#include <string>

// The first line: the path the program opens; "" when no byte of it comes within `waitMs`.
std::string ReadLinePath(int fd, int waitMs);
// All that is left until the other end closes.
std::string ReadRest(int fd);
// The last line of `text`, where the summary stands.
std::string LastLine(std::string text);
