/*
 * Builds and reads the 128-byte name block, converting its 32-byte name field between the ANSI and
 * OEM code pages in place.
 */
#include "name_block.h"

#include <algorithm>

#include "win32.h"

Block BuildNameBlock(const std::string& ansiName) {
    Block block;
    block.fill(' ');
    std::copy_n(ansiName.begin(), std::min(ansiName.size(), kNameFieldSize), block.begin());
    // ReadNameBlock refuses any block without this marker.
    block[32] = 0x01;
    block[33] = 0x02;
    block[34] = 0x03;
    char* field = reinterpret_cast<char*>(block.data());
    CharToOemBuffA(field, field, kNameFieldSize);
    return block;
}

std::optional<std::string> ReadNameBlock(const uint8_t* block) {
    if (block[32] != 0x01 || block[33] != 0x02 || block[34] != 0x03) {
        return std::nullopt;
    }
    std::string name(reinterpret_cast<const char*>(block), kNameFieldSize);
    OemToCharBuffA(name.data(), name.data(), kNameFieldSize);
    // A name of only spaces becomes empty: find_last_not_of gives npos, and npos + 1 is 0.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}
