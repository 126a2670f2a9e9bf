/*
 * Appends one compact JSON line per box, file dialog or shell call to the file named by
 * ZEL_TRANSCRIPT, opening and closing the file for each line. With the variable unset or empty, or
 * the file not opened, nothing is written and the caller is not told.
 */
#include "transcript.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

void AppendTranscript(const Json& entry) {
    const char* path = std::getenv("ZEL_TRANSCRIPT");
    if (path == nullptr || *path == '\0') {
        return;
    }
    // Indent -1 keeps the object on one line, non-ASCII stays raw UTF-8, and invalid UTF-8 is
    // replaced instead of throwing.
    std::string line = entry.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::FILE* file = std::fopen(path, "ab");
    if (file == nullptr) {
        return;
    }
    // Unbuffered: one write per line, so that lines of concurrent writers never interleave.
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

}  // namespace

void RecordBox(const BoxQuestion& box, int answer) {
    AppendTranscript({{"type", "box"},
                      {"caption", box.caption},
                      {"text", box.text},
                      {"style", box.style},
                      {"answer", ButtonWord(answer)}});
}

void RecordFileDialog(const FileQuestion& dialog, const std::optional<std::string>& answer) {
    // A missing default extension or answer is written as JSON null, so every dialog line has the
    // same keys.
    AppendTranscript({{"type", dialog.save ? "save" : "open"},
                      {"title", dialog.title},
                      {"dir", dialog.dir},
                      {"file", dialog.file},
                      {"filter", dialog.filter},
                      {"defext", dialog.defext ? Json(*dialog.defext) : nullptr},
                      {"flags", dialog.flags},
                      {"answer", answer ? Json(*answer) : nullptr}});
}

void RecordShell(const std::string& path) {
    AppendTranscript({{"type", "shell"}, {"path", path}});
}
