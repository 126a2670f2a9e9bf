// Numbers in the programs' texts: in messages, and in names the programs make (the date name
// of a received backup, a counter that keeps a file name free).
#pragma once

#include <cstdint>
#include <string>

// The decimal text: "-" before a negative number, no leading zeros, fill or separators.
std::string NumberText(int32_t value);
// The same with a leading zero for 0 to 9, as months, days, minutes and seconds are written.
std::string TwoDigits(int32_t value);
