// The name a text travels under: the file-name part of its path without a trailing ".txt".
#pragma once

#include <string>

// The characters after the last separator ("/", ":" or "\"), less a final ".txt" in any case
// when that is the first ".txt" in the name, cut to 32 characters.
std::string ChooseNameBlockName(const std::string& fileName);
