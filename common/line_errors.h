// Line errors: what the port's hardware reports about the bytes it took (ClearCommError), the
// one sign of a byte that a noisy cable, a loose connector or an overrun changed, since a frame
// carries no checksum. A frame during which the port reported one is asked for again.
#pragma once

#include <string>

#include "statistics.h"
#include "win32.h"

// The kinds of error (CE_ flags) the port reported since the last call; 0 where it keeps no
// counts or the call fails.
DWORD TakeLineErrors(HANDLE port);

// The kinds, in Czech, as a list: "rámcová chyba, přetečení přijímače".
std::string LineErrorKinds(DWORD errors);

// "Bloků opakovaných kvůli chybě linky: N (kinds)."; "" when no block was repeated for one.
std::string LineRepeatsText(const TransferStatistics& statistics);

// A sentence for below the outcome's box when a block was repeated for a line error, "" when
// none was: the data are whole (`whole`) or the transfer broke, and the cable or the adapter may
// be worth a look.
std::string LineAdviceText(const TransferStatistics& statistics, bool whole);
