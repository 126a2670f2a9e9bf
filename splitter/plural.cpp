/*
 * Chooses the form from the last decimal digit: 12 to 14 fall through to many, while 22 or 102 get
 * few.
 */
#include "plural.h"

std::string ChoosePluralForm(int16_t count, const std::string& one, const std::string& few,
                             const std::string& many) {
    int lastDigit = count % 10;
    if (lastDigit == 1) {
        return one;
    }
    if (lastDigit >= 2 && lastDigit <= 4 && (count < 10 || count > 20)) {
        return few;
    }
    return many;
}
