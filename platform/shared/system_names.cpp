// Names that came from the system and go back to it. Windows-1250 has no letter for many
// characters of a system's name (ø, Cyrillic; on Linux also bytes that are not UTF-8); such a
// name reaches the programs with "?" in their place, as an A-call would give it. So that
// the file or folder it names can still be opened, the layer keeps the name's own bytes and
// puts them back into every path that starts with it on the way out. What the programs show
// keeps the "?".
#include <vector>

#include "codepage.h"
#include "own_calls.h"
#include "text_boundary.h"
#include "win32.h"

namespace {

struct KeptName {
    std::string ansi;
    std::vector<std::string> sources;  // the system's bytes for each byte of `ansi`
    size_t firstLoss;                  // the first byte of `ansi` that lost its character
};

std::vector<KeptName>& KeptNames() {
    static std::vector<KeptName> kept;
    return kept;
}

size_t CommonPrefix(std::string_view a, std::string_view b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) {
        ++n;
    }
    return n;
}

// The kept name that covers most of `rest` from its start, lost characters included; its
// length in `length`.
const KeptName* LongestKept(std::string_view rest, size_t& length) {
    const KeptName* best = nullptr;
    length = 0;
    for (const KeptName& name : KeptNames()) {
        size_t common = CommonPrefix(rest, name.ansi);
        if (common > name.firstLoss && common >= length) {  // the later of equals wins
            best = &name;
            length = common;
        }
    }
    return best;
}

bool IsSeparator(char c) {
    return c == '/' || c == kPathSeparator;
}

// A name starts at the path's start or after a separator, and also after the dot that makes
// it the hidden staging file beside its target (Windows takes no "?" in a name, so even that
// short-lived file needs the name's own characters).
bool NameStartsAt(std::string_view path, size_t i) {
    if (i == 0 || IsSeparator(path[i - 1])) {
        return true;
    }
    return path[i - 1] == '.' && (i == 1 || IsSeparator(path[i - 2]));
}

}  // namespace

std::string AnsiFromSystem(std::string_view utf8) {
    std::vector<std::string_view> sources;
    std::string ansi = AnsiFromUtf8Traced(utf8, sources);
    KeptName name{ansi, {}, std::string::npos};
    for (size_t i = 0; i < ansi.size(); ++i) {
        if (ansi[i] == '?' && sources[i] != "?" && name.firstLoss == std::string::npos) {
            name.firstLoss = i;
        }
        name.sources.emplace_back(sources[i]);
    }
    if (name.firstLoss == std::string::npos) {
        return ansi;
    }
    std::vector<KeptName>& kept = KeptNames();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->ansi == name.ansi && it->sources == name.sources) {
            kept.erase(it);  // moves to the end: the latest wins
            break;
        }
    }
    kept.push_back(std::move(name));
    return ansi;
}

std::string SystemFromAnsi(std::string_view ansi) {
    std::string out;
    size_t i = 0;
    while (i < ansi.size()) {
        size_t length = 0;
        const KeptName* kept =
            NameStartsAt(ansi, i) ? LongestKept(ansi.substr(i), length) : nullptr;
        if (kept != nullptr) {
            for (size_t k = 0; k < length; ++k) {
                out += kept->sources[k];
            }
            i += length;
        } else {
            out += Utf8FromAnsi(ansi.substr(i, 1));
            ++i;
        }
    }
    return out;
}
