#include "file_name.h"

#include <cstring>

size_t ExtensionDotOf(const std::string& path) {
    size_t start = path.find_last_of("/\\:") + 1;  // npos + 1 is 0
    size_t dot = path.rfind('.');
    return dot != std::string::npos && dot > start ? dot : std::string::npos;
}

std::string CleanFileName(std::string name) {
    static const char kForbidden[] = "\"*/:<>?\\|";
    for (char& c : name) {
        auto byte = static_cast<unsigned char>(c);
        // Control characters are no part of a file name either: Windows refuses 1 to 31, and
        // on a terminal they would act instead of being shown.
        if (byte < 0x20 || byte == 0x7F || std::strchr(kForbidden, c) != nullptr) {
            c = '_';
        }
    }
    return name;
}
