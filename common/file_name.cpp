#include "file_name.h"

#include <cstring>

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
