#pragma once
// Reading a whole Zarrow file into memory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr {

// The file's bytes, or nothing when it cannot be opened or read, or is not a regular file.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path);

} // namespace zr
