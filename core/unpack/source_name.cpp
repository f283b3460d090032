/*
 * Reduces a stored name to one file name in a fixed order. Trailing dots and spaces are trimmed
 * before the checks, so "." and ".." become empty and are refused, and "CON." is caught as a
 * device name. Refused characters are replaced only after trimming, so an underscore is never
 * trimmed away.
 */
#include "core/unpack/source_name.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace zarrow {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

bool isRefusedCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*';
}

// Names that open a device on Windows whatever the folder, also with an extension.
bool isDeviceName(std::string_view name)
{
    // The stem ends at the first dot, so "nul.txt" and "NUL.tar.gz" both test as "NUL"; spaces
    // before the dot are trimmed too, catching "CON .txt".
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end())
        return true;
    // Any single digit counts, so COM0 and LPT0 are refused as well.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' &&
           stem[3] <= '9';
}

} // namespace

std::optional<std::string> outputNameFromSource(std::string_view storedName)
{
    // last.base() points just after the final separator, or at the start when there is none, so
    // "a/b\\c:d" yields "d".
    const auto last = std::find_if(storedName.rbegin(), storedName.rend(), isSeparator);
    std::string name(last.base(), storedName.end());
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    std::replace_if(name.begin(), name.end(), isRefusedCharacter, '_');
    if (name.empty() || isDeviceName(name))
        return std::nullopt;
    return name;
}

} // namespace zarrow
