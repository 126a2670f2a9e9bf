// The save dialog of Zelpull.
#pragma once

#include <optional>
#include <string>

#include "receiver_run.h"

// The save dialog for the run's mode in the output folder, its file field starting with
// `proposedName`; the chosen path, or nothing on Cancel.
std::optional<std::string> ShowSaveDialog(const ReceiverRun& run, const std::string& proposedName,
                                          const std::string& title);
