#pragma once
// Reading and preparing the registry of the Wine prefix the player runs in.

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace zarrow::gui {

inline constexpr const char* kSettingsPath = "SOFTWARE\\Morvane\\DUruzo";

struct StoredValue {
    DWORD type = 0;
    std::string bytes;
    uint32_t number() const; // the first four bytes, little-endian
};

// Every value of a key by name; nothing when the key is missing.
std::optional<std::map<std::string, StoredValue>> readKey(HKEY root, const std::string& path);

// The names of a key's subkeys; nothing when the key is missing.
std::optional<std::map<std::string, int>> subkeyNames(HKEY root, const std::string& path);

// A key's default (unnamed) string value.
std::optional<std::string> defaultString(HKEY root, const std::string& path);

void writeNumber(HKEY root, const std::string& path, const char* name, uint32_t value);
void writeValue(HKEY root, const std::string& path, const char* name, DWORD type, const std::string& bytes);
void deleteTree(HKEY root, const std::string& path);

// Removes the settings (machine and user) and the ".zr" registration.
void clearPlayerRegistry();

} // namespace zarrow::gui
