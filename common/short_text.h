// Short texts: Windows-1250 texts of at most 255 bytes, as every message and name is held.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

constexpr size_t kShortTextMax = 255;

// Joins the pieces; a join that would pass 255 bytes keeps the first 255.
std::string JoinText(std::initializer_list<std::string_view> pieces);

// A text written in the source as UTF-8, in the programs' code page.
std::string Ansi(std::string_view utf8);
