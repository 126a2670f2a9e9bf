// Why a port could not be opened, told in Czech (explanation.h), as on Linux: missing (and
// which ports there are), held by another program or not permitted, and where the setting
// lives; and that a port chosen earlier stands in for the one set.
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

// What became of a port that stood in for the one set, which is not there.
enum class Substitute {
    kRefused,  // it would not open either: the refusal's explanation goes on after this
    kOpened,   // chosen earlier, it is the port the run uses
};
// That `substitute` stands in for `portName`, which is not there, and what became of it.
std::wstring SubstitutePort(const std::string& portName, const std::string& substitute,
                            Substitute outcome);
// Holds the refusal of the opening `attempt` (its Windows error `error`) without telling it: a
// port a person chooses in its place takes it back (ChoosePresentPortInstead), else the next
// box tells it.
void HoldPortRefusal(const PortAttempt& attempt, DWORD error);
// The refusal held: its attempt and error, which are no longer held after; false when none is.
bool TakePortRefusal(PortAttempt& attempt, DWORD& error);
// Tells a refusal still held, before a box.
void ExplainHeldPortRefusal();
