#pragma once
// One character of UTF-8 text, as names are shown: names given on the command line are UTF-8
// text, names stored in Zarrow files may be any bytes.

#include <cstddef>
#include <string_view>

namespace zr {

struct Utf8Character {
    size_t length = 0; // bytes of the character; 0 when the text does not start with one
    char32_t codePoint = 0;
};

// The well-formed UTF-8 character at the start of `text`. Overlong forms, surrogates, values past
// U+10FFFF and sequences cut short are none.
Utf8Character firstUtf8Character(std::string_view text);

} // namespace zr
