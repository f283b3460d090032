#pragma once
// The texts zr prints for failures: the player's own texts where it has one.

#include <string>
#include <string_view>

#include "core/container/container_header.hpp"

namespace zr {

inline constexpr std::string_view kCantCreateFile = "Can't create file";
inline constexpr std::string_view kNoMemory = "Sorry, not enough memory to play";
// Another program cut the file short while zr was reading it.
inline constexpr std::string_view kFileChanged = "The file changed while it was read";

// "Can't open file <path>, check the name and path".
std::string cantOpenFile(std::string_view path);

// The header parse's text without its line end: "Bad file format", "File is of unsupported version".
std::string headerFailure(zarrow::HeaderResult result);

// A name as it may be shown on a terminal: UTF-8 text as it is, but control characters, marks
// that turn the text's direction and bytes that are no UTF-8 become \xNN escapes, so that a
// stored name can neither send terminal commands nor pass for another.
std::string printable(std::string_view text);

} // namespace zr
