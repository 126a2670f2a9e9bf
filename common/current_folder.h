// The folder a run was started in, which names without a folder of their own are taken in.
#pragma once

#include <string>

// The current folder with its separator at the end; empty when it cannot be had.
std::string CurrentFolder();
