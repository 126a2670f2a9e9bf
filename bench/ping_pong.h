// The bare exchange loop: the same bytes as the programs and zelsim exchange, between two
// processes that do nothing else, on the same kind of pseudo-terminal. Its figures are the
// most this machine can give the protocol's exchange.
#pragma once

#include <cstddef>
#include <string>

#include "exchanges.h"

enum class Shape {
    Receive,  // Zelpull's: "!", a 129-byte frame, "."
    Send,     // Zelpush's: "!", a count byte and a 128-byte block, "."
};

struct LoopResult {
    bool ok = false;
    std::string problem;
    ExchangeFigures figures;
};

LoopResult RunPingPong(Shape shape, size_t exchanges);

// The bare loop as a program on the port ZEL_COM1 names, for zelsim to pace: one file
// received into or sent from `file`, with the reads and writes of the exchange and nothing
// else (no time-outs, no checks). Gives the exit code.
int RunBareProgram(Shape shape, const std::string& file);
