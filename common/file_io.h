// File reads, writes and closes the programs do not test: a failure is a run-time error stop.
#pragma once

#include <cstdint>
#include <string>

#include "win32.h"

// A file written through a buffer, so that several blocks reach the disk together.
struct BufferedFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string buffer;
};

void WriteBuffered(BufferedFile& file, const void* data, uint32_t size);
void CloseBuffered(BufferedFile& file);

void WriteOrStop(HANDLE file, const void* data, uint32_t size);
// Reads until `size` bytes or the end of the file; gives the bytes read.
uint32_t ReadOrStop(HANDLE file, void* data, uint32_t size);
void CloseOrStop(HANDLE file);
