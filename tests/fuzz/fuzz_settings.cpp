// Settings loaded from arbitrary stored values, as a damaged or hand-edited registry holds them,
// and used as a run uses them. The input is read as the store answers: per subkey one byte
// (mod 3: made now, there already, unavailable), per value one byte (below 0x40: missing, below
// 0x80: not a number) and four bytes of value.
// The settings loaded must give a run format the decoder takes and an equalizer inside its
// range, and saving them and loading them again must give them back.

#include <array>
#include <map>
#include <optional>
#include <string>

#include "core/container/stream_info.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/settings/settings_layout.hpp"
#include "core/settings/settings_store.hpp"
#include "core/unpack/output_format.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

using namespace zarrow;

// Answers from the input bytes; once they run out every subkey is unavailable.
class FuzzedStore final : public SettingsStore {
public:
    FuzzedStore(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    Subkey openSubkey(const char*) override
    {
        switch (take() % 3) {
        case 0: return Subkey::Created;
        case 1: return Subkey::Existing;
        default: return Subkey::Unavailable;
        }
    }
    std::optional<uint32_t> readValue(const char*) override
    {
        const uint8_t kind = take();
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t{take()} << (8 * i);
        if (kind < 0x80)
            return std::nullopt;
        return value;
    }
    void writeValue(const char*, uint32_t) override {}
    void closeSubkey() override {}

private:
    uint8_t take() { return at_ < size_ ? data_[at_++] : 2; }
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Every subkey there already, holding what was written into it.
class MemoryStore final : public SettingsStore {
public:
    Subkey openSubkey(const char* name) override
    {
        open_ = name;
        return Subkey::Existing;
    }
    std::optional<uint32_t> readValue(const char* name) override
    {
        const auto& values = subkeys_[open_];
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
    void writeValue(const char* name, uint32_t value) override { subkeys_[open_][name] = value; }
    void closeSubkey() override {}

private:
    std::map<std::string, std::map<std::string, uint32_t>> subkeys_;
    std::string open_;
};

std::vector<uint32_t> storedValues(PlayerSettings settings)
{
    std::vector<uint32_t> values;
    for (const SettingGroup& group : settingGroups(settings))
        for (const SettingValue& value : group.values)
            values.push_back(value.stored());
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedStore store(data, size);
    PlayerSettings settings;
    loadSettings(store, settings);

    MemoryStore saved;
    saveSettings(saved, settings);
    PlayerSettings again;
    loadSettings(saved, again);
    fuzz::require(storedValues(again) == storedValues(settings));

    // A stereo 44100 Hz stream of two frames, played and unpacked with these settings.
    StreamInfo info;
    info.sampleFrames = 40000;
    info.streamRateShift = 2;
    info.channels = 2;
    info.sampleRate = 44100;
    for (const bool unpackToFile : {false, true}) {
        const OutputFormat format = deriveOutputFormat(info, settings, unpackToFile);
        fuzz::require(format.rateShift >= 0 && format.rateShift <= info.streamRateShift);
        fuzz::require(format.sampleFrames == info.sampleFrames >> (info.streamRateShift - format.rateShift));
        fuzz::require(format.channels == (runDownmixesToMono(settings, unpackToFile) ? 1 : 2));
        fuzz::require(format.rebuildMode == 1 || format.bytesPerSample == 1 || format.bytesPerSample == 2);
    }
    static DecoderState decoder; // only its equalizer table is used
    decoder.updateEqualizer(settings.equalizer.bands);
    for (const auto& channel : decoder.eqTable())
        for (const auto& entry : channel) {
            const int32_t offset = entry.load(std::memory_order_relaxed);
            fuzz::require(offset >= 0 && offset <= 2 * 255); // a point and a channel level, interpolated
        }
    return 0;
}
