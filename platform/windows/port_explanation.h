// Why a port could not be opened, told in Czech below the next box's text and on standard
// error, as on Linux: missing (and which ports there are), held by another program or not
// permitted, and where the setting lives.
#pragma once

#include <string>

#include "windows_api.h"

// One opening of the port a setting names.
struct PortAttempt {
    std::string portName;    // the name the setting gives (COM5)
    std::string tried;       // what was opened last: it, or a port chosen in its place
    std::string lostChoice;  // a port chosen for it earlier that is not there either, or ""
};

// Whether a failed opening's Windows error means that no such port is there.
bool PortIsMissing(DWORD error);

// The explanation of an opening that failed with the Windows error `error`: the port set,
// the one tried in its place, and the ports there are.
std::wstring PortRefusal(const PortAttempt& attempt, DWORD error);
// That `opened`, chosen earlier, stands in for `portName`, which is not there.
std::wstring SubstitutePort(const std::string& portName, const std::string& opened);
// Holds the refusal of the opening `attempt` (its Windows error `error`) without telling it: a
// port a person chooses in its place takes it back (ChoosePresentPortInstead), else the next
// box tells it.
void HoldPortRefusal(const PortAttempt& attempt, DWORD error);
// The refusal held: its attempt and error, which are no longer held after; false when none is.
bool TakePortRefusal(PortAttempt& attempt, DWORD& error);
// Tells a refusal still held, before a box.
void ExplainHeldPortRefusal();
// Writes `text` to standard error at once and holds it (after any held before) for the next
// box.
void ExplainFailure(const std::wstring& text);
// The same for a text of UTF-8 (one the layers share).
void ExplainFailure(const std::string& utf8);
// The explanation held for the next box ("" when none), which it no longer holds after.
std::wstring TakeExplanation();
