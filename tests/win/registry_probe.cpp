/*
 * Wraps the registry calls the tests use to read and seed the player's settings. readKey copies
 * every value of a key into a map by name, and defaultString and StoredValue::number interpret
 * those raw bytes. The writers create the key when it is missing. clearPlayerRegistry removes the
 * settings under both machine and user roots and the file-type registration, so each test starts
 * from none.
 */
#include "tests/win/registry_probe.hpp"

namespace zarrow::gui {

uint32_t StoredValue::number() const
{
    uint32_t value = 0;
    // Assembles up to four bytes low byte first; bytes 0x10, 0x27, 0, 0 give 10000, and a value
    // shorter than four bytes leaves the upper bytes zero.
    for (size_t i = 0; i < 4 && i < bytes.size(); ++i)
        value |= uint32_t{static_cast<uint8_t>(bytes[i])} << (8 * i);
    return value;
}

std::optional<std::map<std::string, StoredValue>> readKey(HKEY root, const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::map<std::string, StoredValue> values;
    // Enumerates by rising index until the call fails, which ends the list.
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        BYTE data[1024];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        // Keeps dataSize bytes exactly as stored, a string's terminator included.
        values[name] = {type, std::string(reinterpret_cast<char*>(data), dataSize)};
    }
    RegCloseKey(key);
    return values;
}

std::optional<std::map<std::string, int>> subkeyNames(HKEY root, const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::map<std::string, int> names;
    char name[256];
    for (DWORD index = 0; RegEnumKeyA(key, index, name, sizeof name) == ERROR_SUCCESS; ++index)
        names[name] = 1;
    RegCloseKey(key);
    return names;
}

std::optional<std::string> defaultString(HKEY root, const std::string& path)
{
    const auto values = readKey(root, path);
    if (!values || !values->count(""))
        return std::nullopt;
    const StoredValue& value = values->at("");
    if (value.type != REG_SZ)
        return std::nullopt;
    // c_str stops at the first zero byte, so the stored terminator and anything after it are
    // dropped.
    return std::string(value.bytes.c_str()); // up to the terminator
}

void writeValue(HKEY root, const std::string& path, const char* name, DWORD type, const std::string& bytes)
{
    HKEY key;
    RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

void writeNumber(HKEY root, const std::string& path, const char* name, uint32_t value)
{
    // Stores the value's four bytes in memory order as a REG_DWORD.
    writeValue(root, path, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), 4));
}

void deleteTree(HKEY root, const std::string& path) { RegDeleteTreeA(root, path.c_str()); RegDeleteKeyA(root, path.c_str()); }

void clearPlayerRegistry()
{
    deleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvane");
    deleteTree(HKEY_CURRENT_USER, "SOFTWARE\\Morvane");
    deleteTree(HKEY_CLASSES_ROOT, ".zr");
    deleteTree(HKEY_CLASSES_ROOT, "zrfile");
}

} // namespace zarrow::gui
