/*
 * Builds zenity's environment from the current one with the installed hook module added to
 * GTK_MODULES, and reads back the folder line that module writes to standard error.
 */
#include "zenity_environment.h"

#include "installed_files.h"

extern char** environ;

namespace {

const char kFolderMark[] = "\nzel-chooser-folder:";

}  // namespace

std::vector<std::string> ZenityEnvironment() {
    static const std::string module = InstalledFile("lib/zel-tools/gtk-3.0/zenity-hooks.so");
    std::vector<std::string> entries;
    std::string modules = "GTK_MODULES=" + module;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string variable = *entry;
        if (!module.empty() && variable.rfind("GTK_MODULES=", 0) == 0) {
            // The person's own modules stay, ours after them.
            modules = variable + (variable.size() > 12 ? ":" : "") + module;
        } else {
            entries.push_back(variable);
        }
    }
    if (!module.empty()) {
        entries.push_back(modules);
    }
    return entries;
}

std::string ChooserFolderOf(const std::string& errors) {
    size_t mark = errors.rfind(kFolderMark);
    if (mark == std::string::npos) {
        return "";
    }
    // sizeof counts the terminating NUL, hence the -1; rfind picks the last mark, so the latest
    // chooser's folder wins.
    size_t start = mark + sizeof kFolderMark - 1;
    size_t end = errors.find('\n', start);
    return errors.substr(start, end == std::string::npos ? end : end - start);
}
