#include "file_name.h"

#include <cstring>

std::string CleanFileName(std::string name) {
    static const char kForbidden[] = "\"*/:<>?\\|";
    for (char& c : name) {
        if (c == '\0' || std::strchr(kForbidden, c) != nullptr) {
            c = '_';
        }
    }
    return name;
}
