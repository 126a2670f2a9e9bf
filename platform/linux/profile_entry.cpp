// Writing one entry into the settings file: only the layer's own [Ports], and only when a
// person chose a device for a port. The rest of the file is kept line for line.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "profile.h"
#include "write_all.h"

namespace {

std::string Trimmed(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) {
        return "";
    }
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

// The section a "[name]" line opens, or nothing for any other line.
bool SectionLine(const std::string& line, std::string& name) {
    std::string trimmed = Trimmed(line);
    size_t close = trimmed.find(']');
    if (trimmed.empty() || trimmed[0] != '[' || close == std::string::npos) {
        return false;
    }
    name = Trimmed(trimmed.substr(1, close - 1));
    return true;
}

// The key of a "key=value" line (":" serves too, as the reader takes it); "" for comments,
// blank lines and anything else.
std::string KeyOf(const std::string& line) {
    std::string trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') {
        return "";
    }
    size_t delimiter = trimmed.find_first_of("=:");
    return delimiter == std::string::npos ? "" : Trimmed(trimmed.substr(0, delimiter));
}

// mkdir -p for the folders above `path`.
bool CreateFoldersFor(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string WithProfileEntry(const std::string& content, const std::string& section,
                             const std::string& key, const std::string& value) {
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::string ending = content.find("\r\n") != std::string::npos ? "\r" : "";
    std::string entry = key + "=" + value + ending;
    size_t insertAt = std::string::npos;  // after the last entry of the first such section
    int sections = 0;                     // such sections so far
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (SectionLine(lines[i], name)) {
            inSection = strcasecmp(name.c_str(), section.c_str()) == 0;
            if (inSection && ++sections == 1) {
                insertAt = i + 1;
            }
            continue;
        }
        std::string lineKey = KeyOf(lines[i]);
        if (!inSection || lineKey.empty()) {
            continue;
        }
        if (strcasecmp(lineKey.c_str(), key.c_str()) == 0) {
            lines[i] = entry;  // the first one is the one the reader takes
            insertAt = std::string::npos;
            sections = -1;
            break;
        }
        if (sections == 1) {
            insertAt = i + 1;
        }
    }
    if (insertAt != std::string::npos) {
        lines.insert(lines.begin() + static_cast<long>(insertAt), entry);
    } else if (sections == 0) {
        if (!lines.empty() && !Trimmed(lines.back()).empty()) {
            lines.push_back(ending);
        }
        lines.push_back("[" + section + "]" + ending);
        lines.push_back(entry);
    }
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

bool WriteProfileEntry(const std::string& section, const std::string& key, const std::string& value,
                       std::string& why) {
    std::string path = SettingsPath();
    // Through a link to the file it names, so that the link stays.
    if (char* real = realpath(path.c_str(), nullptr); real != nullptr) {
        path = real;
        std::free(real);
    }
    struct stat old;
    bool exists = stat(path.c_str(), &old) == 0;
    SettingsFileText file = ReadSettingsFile(path);
    if (exists && !file.text) {
        why = file.why;
        return false;
    }
    std::string content = file.text.value_or("");
    std::string updated = WithProfileEntry(content, section, key, value);
    std::string scratch = path + ".XXXXXX";
    if (!CreateFoldersFor(path)) {
        why = std::strerror(errno);
        return false;
    }
    int fd = mkstemp(scratch.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    mode_t mask = umask(0);
    umask(mask);
    bool written = fchmod(fd, exists ? (old.st_mode & 07777) : (0666 & ~mask)) == 0 &&
                   WriteAll(fd, updated.data(), updated.size()) && fsync(fd) == 0;
    int err = errno;
    written = close(fd) == 0 && written;
    if (written && rename(scratch.c_str(), path.c_str()) == 0) {
        return true;
    }
    err = written ? errno : err;
    unlink(scratch.c_str());
    why = std::strerror(err);
    return false;
}
