/*
 * Reads and writes whole files as raw bytes and makes seeded pseudo-random byte strings for test
 * content.
 */
#include "byte_files.h"

#include <fstream>
#include <random>
#include <sstream>

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string PatternBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        // Same seed, same bytes: each byte takes the low eight bits of one mt19937 draw.
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}
