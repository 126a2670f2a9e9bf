// Whether ZEL_UI=script: no person, answers from ZEL_ANSWERS. Any other value, or none, is
// the real message boxes and file dialogs.
#pragma once

bool ScriptedRun();
