#pragma once
// Text between the program's UTF-8 strings and the UTF-16 of the wide calls (drawing, which
// follows the font's code page in the narrow calls), and from a legacy code page.

#include <windows.h>

#include <string>
#include <string_view>

namespace zarrow::win {

std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

// Text in the system's own ANSI code page (as lists written by earlier versions hold it, whatever
// code page this process runs with), as UTF-8.
std::string utf8FromSystemCodePage(std::string_view text);

} // namespace zarrow::win
