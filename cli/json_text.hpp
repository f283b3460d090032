#pragma once
// JSON string literals for names read from files.

#include <string>
#include <string_view>

namespace zr {

// The text as a quoted JSON string. Stored names have no declared character set: UTF-8 text is
// kept as it is, and other bytes above 0x7F are taken as Latin-1, so the result is valid JSON
// for any bytes.
std::string jsonString(std::string_view text);

} // namespace zr
