// Whole files as bytes, and made-up content for them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// The file's bytes; "" when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
// Bytes that differ from block to block, so that a misplaced block shows.
std::string PatternBytes(size_t size, unsigned seed = 1);
