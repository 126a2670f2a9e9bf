/*
 * Splits at the first ", " after the first ')', so commas inside the parentheses stay on the first
 * line.
 */
#include "progress_text.h"

ProgressLines SplitProgressText(const std::string& text) {
    size_t head = text.find(')');
    size_t split = text.find(", ", head == std::string::npos ? 0 : head);
    if (split == std::string::npos) {
        return {text, ""};
    }
    return {text.substr(0, split), text.substr(split + 2)};
}
