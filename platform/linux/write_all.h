// Writing a whole buffer to a descriptor, however many writes that takes: one loop for the
// layer (WriteFile on a file among others), the device emulator and the benchmark.
#pragma once

#include <cstddef>

// Writes all `size` bytes, going on after a signal; false once a write fails or takes none
// (errno then says why). `written`, when given, receives how many bytes went out.
bool WriteAll(int fd, const void* data, size_t size, size_t* written = nullptr);
