// The progress window's text, the same on both desktops: always two lines, the part and the
// sizes above the rest, since a text that wraps now and then would make the window grow and
// shrink.
#pragma once

#include <string>

struct ProgressLines {
    std::string first;
    std::string second;  // "" when the text has no second part
};

ProgressLines SplitProgressText(const std::string& text);
