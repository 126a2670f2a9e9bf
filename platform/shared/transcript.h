// The transcript that tests read: one JSON object per line, appended before the run goes on.
#pragma once

#include <nlohmann/json.hpp>

void AppendTranscript(const nlohmann::ordered_json& entry);
