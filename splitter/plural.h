// Czech plural forms of the summary: one, few (2 to 4) and many.
#pragma once

#include <cstdint>
#include <string>

// The form for one when the count ends in 1 (also 11), for few when it ends in 2, 3 or 4
// outside 10 to 20, for many otherwise.
std::string ChoosePluralForm(int16_t count, const std::string& one, const std::string& few,
                             const std::string& many);
