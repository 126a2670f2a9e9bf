#include "file_name.h"

std::string CleanFileName(std::string name) {
    static const std::string kForbidden("\"*/:<>?\\|\0", 10);
    for (char& c : name) {
        if (kForbidden.find(c) != std::string::npos) {
            c = '_';
        }
    }
    return name;
}
