/*
 * Registers the play subcommand and runs it. The options become one PcmRequest used for every
 * file. One server connection, one status line and one key mode serve the whole run. A loop moves
 * an index through the files according to how each playFile call ended. keyRest is kept across
 * files, so an escape sequence cut off at a change of file is completed by the bytes read during
 * the next one.
 */
#include "cli/play/play_command.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

#include "cli/play/file_player.hpp"
#include "cli/play/key_input.hpp"
#include "cli/unpack_command.hpp"

namespace zr {

namespace {

zarrow::PcmRequest requestOf(const PlayOptions& options)
{
    zarrow::PcmRequest request;
    // Any rate other than 11025 or 22050 maps to speed 2; the option check lets only 44100 through
    // besides those two.
    request.speed = options.rate == 11025 ? 0 : options.rate == 22050 ? 1 : 2;
    request.mono = options.mono;
    if (!options.equalizer.empty())
        request.bands = *parseBands(options.equalizer);
    return request;
}

} // namespace

void addPlayCommand(CLI::App& app, PlayOptions& options)
{
    CLI::App* play = app.add_subcommand(
        "play", "Play Zarrow files through the sound server. Keys: Space pause/resume, Left/Right seek 5 s, "
                "Up/Down previous/next file, q quit");
    play->add_option("files", options.inputs, "Zarrow files, played in order")->required();
    play->add_option("--rate", options.rate,
                     "Highest output rate in Hz: 11025, 22050 or 44100; a stream of a lower rate keeps its own")
        ->check(CLI::IsMember({11025, 22050, 44100}))
        ->capture_default_str();
    play->add_flag("--mono", options.mono, "Mix down to one channel");
    play->add_option("--eq", options.equalizer, "Equalizer: 11 settings B0,...,B10 as for unpack")
        ->check([](const std::string& text) {
            return parseBands(text) ? std::string() : std::string("--eq takes 11 whole numbers from 0 to 255, separated by commas");
        });
}

int runPlay(const PlayOptions& options, const std::atomic<bool>& interrupted)
{
    std::string reason;
    const auto server = SoundServer::connect(reason);
    if (!server) {
        std::fprintf(stderr, "zr play: can't reach the sound server: %s\n", reason.c_str());
        return 1;
    }
    const zarrow::PcmRequest request = requestOf(options);
    StatusLine status;
    // Keys come from a terminal, and only while zr is in its foreground: a player started in
    // the background (zr play *.zr &) must not be stopped for reading from it.
    const bool keys = ::isatty(STDIN_FILENO) == 1 && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
    // Held in an optional so RawKeys lives only while runPlay does, and the terminal gets its
    // settings back on every return, including the 130 and 1 exits.
    std::optional<RawKeys> rawKeys;
    if (keys)
        rawKeys.emplace(STDIN_FILENO);
    std::string keyRest;

    const int count = static_cast<int>(options.inputs.size());
    bool anyFailed = false;
    for (int index = 0; index < count;) {
        PlayerContext context{*server, status, keys, keyRest, interrupted, index + 1, count};
        const PlayResult result = playFile(options.inputs[static_cast<size_t>(index)], request, context);
        switch (result.end) {
        case PlayEnd::finished:
        case PlayEnd::nextFile: ++index; break;
        // Up on the first file plays it again: index stays 0.
        case PlayEnd::previousFile: index = std::max(index - 1, 0); break;
        case PlayEnd::failed:
            status.clear();
            std::fprintf(stderr, "%s\n", result.failure.c_str());
            anyFailed = true;
            ++index;
            break;
        case PlayEnd::quit: index = count; break;
        // 130 is the shell's status for a process ended by SIGINT (128 + 2).
        case PlayEnd::interrupted:
            status.clear();
            return 130;
        case PlayEnd::serverLost:
            status.clear();
            std::fprintf(stderr, "zr play: lost the sound server: %s\n", result.failure.c_str());
            return 1;
        }
    }
    // Cleared before returning, so the shell prompt starts on a clean line.
    status.clear();
    return anyFailed ? 1 : 0;
}

} // namespace zr
