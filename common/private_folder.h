// The user's private temporary folder, where a run keeps what no one else may plant or read.
#pragma once

#include <string>

// The private temporary folder with its separator; empty when it cannot be had.
std::string TemporaryFolder();
