/*
 * Converts text between UTF-8, UTF-16 and the system locale's ANSI code page using the two-call
 * pattern of the Win32 conversion functions. The first call only measures the output length, and
 * the second converts into a buffer of exactly that size.
 */
#include "win/shell/wide_text.hpp"

namespace zarrow::win {

namespace {

std::wstring wideFrom(UINT codePage, std::string_view text)
{
    // Empty input returns early, because a zero input length makes the conversion calls fail.
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// The ANSI code page of the system's locale; GetACP gives the process's own, UTF-8 here.
UINT systemCodePage()
{
    UINT codePage = 0;
    // LOCALE_RETURN_NUMBER writes a DWORD into the buffer, so its size is given in WCHARs, which
    // is two.
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(WCHAR)) == 0 ||
        codePage == 0 || codePage == CP_UTF8)
        return 1252;
    return codePage;
}

} // namespace

std::wstring wideFromUtf8(std::string_view text) { return wideFrom(CP_UTF8, text); }

std::string utf8FromWide(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                        nullptr);
    return narrow;
}

std::string utf8FromSystemCodePage(std::string_view text) { return utf8FromWide(wideFrom(systemCodePage(), text)); }

} // namespace zarrow::win
