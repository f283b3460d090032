#include "win/settings/registry_settings.hpp"

#include <windows.h>

#include "core/settings/settings_layout.hpp"
#include "core/settings/settings_store.hpp"
#include "win/shell/program_path.hpp"
#include "win/settings/file_type.hpp"

namespace zarrow::win {

namespace {

HKEY openOrCreate(HKEY parent, const char* path, DWORD* disposition = nullptr)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// The settings key and one open subkey at a time. The key belongs to the machine; where the
// user may not write there (no administrator rights), the same path in the user's own hive
// keeps the settings instead of losing them.
class RegistryStore : public SettingsStore {
public:
    RegistryStore()
        : settingsKey_(openOrCreate(HKEY_LOCAL_MACHINE, kSettingsKeyPath))
    {
        if (!settingsKey_)
            settingsKey_ = openOrCreate(HKEY_CURRENT_USER, kSettingsKeyPath);
    }
    ~RegistryStore() override
    {
        if (settingsKey_)
            RegCloseKey(settingsKey_);
    }
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    Subkey openSubkey(const char* name) override
    {
        DWORD disposition = 0;
        subkey_ = settingsKey_ ? openOrCreate(settingsKey_, name, &disposition) : nullptr;
        if (!subkey_)
            return Subkey::Unavailable;
        return disposition == REG_CREATED_NEW_KEY ? Subkey::Created : Subkey::Existing;
    }

    // Only a 4-byte number counts; a value of another type or size is taken as missing and
    // is replaced by a number at the next save.
    std::optional<uint32_t> readValue(const char* name) override
    {
        DWORD type = 0;
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegQueryValueExA(subkey_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof value)
            return std::nullopt;
        return value;
    }

    void writeValue(const char* name, uint32_t value) override
    {
        const DWORD data = value;
        RegSetValueExA(subkey_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    }

    void closeSubkey() override
    {
        RegCloseKey(subkey_);
        subkey_ = nullptr;
    }

private:
    HKEY settingsKey_ = nullptr;
    HKEY subkey_ = nullptr;
};

} // namespace

PlayerSettings loadSettings()
{
    registerFileType(programPath());
    RegistryStore store;
    PlayerSettings settings;
    zarrow::loadSettings(store, settings);
    return settings;
}

void saveSettings(const PlayerSettings& settings)
{
    RegistryStore store;
    zarrow::saveSettings(store, settings);
}

} // namespace zarrow::win
