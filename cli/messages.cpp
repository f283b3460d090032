#include "cli/messages.hpp"

#include <cstdio>

namespace zr {

std::string cantOpenFile(std::string_view path)
{
    return "Can't open file " + std::string(path) + ", check the name and path";
}

std::string headerFailure(zarrow::HeaderResult result)
{
    std::string text = zarrow::headerMessage(result);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string printable(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\') {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            out += escape;
        }
    }
    return out;
}

} // namespace zr
