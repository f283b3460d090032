/*
 * Writes every entry from fileTypeEntries as its key's default string value under
 * HKEY_CLASSES_ROOT, creating keys as needed.
 */
#include "win/settings/file_type.hpp"

#include <windows.h>

#include "core/settings/file_type_entries.hpp"

namespace zarrow::win {

void registerFileType(std::string_view programPath)
{
    for (const FileTypeEntry& entry : fileTypeEntries(programPath)) {
        HKEY key = nullptr;
        // A key that cannot be opened or created is skipped; the rest are still written.
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, entry.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            continue;
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.value.c_str()),
                       static_cast<DWORD>(entry.value.size() + 1));
        RegCloseKey(key);
    }
}

} // namespace zarrow::win
