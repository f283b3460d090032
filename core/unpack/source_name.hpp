#pragma once
// The output name taken from the source name stored in a Zarrow file. The stored name comes
// from an untrusted file: it may hold directories, a drive, "..", or nothing at all, and it must
// not make an unpack run write anywhere but the output folder.

#include <optional>
#include <string>
#include <string_view>

namespace zarrow {

// The last component of the stored name (after any '/', '\\' or ':'), with trailing dots and
// spaces removed (Windows drops them), control characters and the characters Windows refuses
// in names (< > " | ? *) replaced by '_'. Nothing when that leaves an empty name, "." or "..",
// or a Windows device name (CON, NUL, COM1, ... with or without an extension).
std::optional<std::string> outputNameFromSource(std::string_view storedName);

} // namespace zarrow
