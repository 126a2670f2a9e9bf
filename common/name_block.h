// The name block: the 128-byte block that carries a text's or a section's name at the end of
// a transfer. Name field at 0..31 (OEM code page, filled with spaces), marker 01 02 03 at 32..34,
// spaces after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "block.h"

constexpr size_t kNameFieldSize = 32;

// From a name of at most 32 characters in the ANSI code page; a longer name is cut.
Block BuildNameBlock(const std::string& ansiName);

// The name in the ANSI code page with trailing spaces removed, or nothing without the marker.
std::optional<std::string> ReadNameBlock(const uint8_t* block);
