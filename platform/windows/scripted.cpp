#include "scripted.h"

#include <cstdlib>
#include <cstring>

#include "questions.h"

bool ScriptedRun() {
    static const bool scripted = [] {
        const char* mode = std::getenv("ZEL_UI");
        return mode != nullptr && std::strcmp(mode, "script") == 0;
    }();
    return scripted;
}

// Windows lets no one but itself call the handlers a run registered: the run's files stay, and
// its next interrupting end or its next run into the same place removes them.
void EndUnanswered() {
    ExitProcess(125);
}
