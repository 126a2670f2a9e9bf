#include "block_name.h"

#include <algorithm>

#include "name_block.h"
#include "win32.h"

namespace {

// Only a to z count as letters here: the other bytes of the code page stay as they are.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string ChooseNameBlockName(const std::string& fileName) {
    // A name may come from either system, so all three separators count on both.
    size_t last = fileName.find_last_of("/\\:");
    std::string name = last == std::string::npos ? fileName : fileName.substr(last + 1);
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    if (name.size() >= 4 && upper.find(".TXT") == name.size() - 4) {
        name.resize(name.size() - 4);
    }
    if (name.size() > kNameFieldSize) {
        name.resize(kNameFieldSize);
    }
    return name;
}
