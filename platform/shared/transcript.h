// The transcript that tests read: when ZEL_TRANSCRIPT names a file, each box, dialog and
// shell call is appended to it as one JSON object on one line (UTF-8), before the run goes on.
#pragma once

#include <optional>
#include <string>

#include "questions.h"

void RecordBox(const BoxQuestion& box, int answer);
// `answer`: the chosen path in UTF-8, or nothing when the dialog gave none.
void RecordFileDialog(const FileQuestion& dialog, const std::optional<std::string>& answer);
void RecordShell(const std::string& path);
