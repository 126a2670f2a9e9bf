/*
 * Decimal texts of numbers; TwoDigits pads only 0 to 9, so 7 gives "07".
 */
#include "number_text.h"

std::string NumberText(int32_t value) {
    return std::to_string(value);
}

std::string TwoDigits(int32_t value) {
    return (value >= 0 && value < 10 ? "0" : "") + NumberText(value);
}
