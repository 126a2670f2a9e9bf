// A file dialog's answer handed back to the program as the real dialog hands it, and put in
// the transcript; apart from the rules of answering (questions.h), which the transcript reads.
#pragma once

#include <optional>
#include <string>

#include "questions.h"
#include "win32.h"

// Hands the chosen path (UTF-8) back in the caller's buffer as the real dialog does, and
// records the dialog in the transcript. A path that does not fit the buffer is no answer.
BOOL HandBackFile(OPENFILENAMEA* dialog, const FileQuestion& question,
                  std::optional<std::string> chosen);
