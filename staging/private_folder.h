// The user's private temporary folder, where a run keeps what no one else may plant or read.
#pragma once

#include <string>

// The private temporary folder with its separator; empty when it cannot be had, and then the
// run makes no temporary file (never one in the current folder, where anyone may plant one).
std::string TemporaryFolder();
