// zr: packs, shows and unpacks Zarrow files from the command line.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <vector>

#include "cli/info_command.hpp"
#include "cli/interrupt.hpp"
#include "cli/pack_command.hpp"
#include "cli/system.hpp"
#include "cli/unpack_command.hpp"
#ifdef ZR_PLAY
#include "cli/play/play_command.hpp"
#endif

int main(int argc, char** argv)
{
    CLI::App app{"Zarrow files: pack WAV and AU files, show their headers, and unpack them to WAV, AU or the source file that was packed.", "zr"};
    // Exactly one subcommand must be given, so the dispatch below always finds one.
    app.require_subcommand(1);
    zr::InfoOptions info;
    zr::addInfoCommand(app, info);
    zr::UnpackOptions unpack;
    zr::addUnpackCommand(app, unpack);
    zr::PackOptions pack;
    zr::addPackCommand(app, pack);
#ifdef ZR_PLAY
    zr::PlayOptions play;
    zr::addPlayCommand(app, play);
#elif defined(_WIN32)
    // Not listed: asked for, it says where files are played on Windows.
    app.add_subcommand("play", "")->allow_extras()->group("");
#endif
    // pointers hold the data of the strings in arguments, so arguments must stay alive while
    // parsing.
    std::vector<std::string> arguments = zr::programArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    zr::prepareStandardStreams();
    try {
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::ParseError& error) {
        // Help and version requests exit 0; every real parse error gives exit status 2.
        return app.exit(error) == 0 ? 0 : 2;
    }

    if (app.got_subcommand("info"))
        return zr::runInfo(info);
#ifdef ZR_PLAY
    if (app.got_subcommand("play"))
        return zr::runPlay(play, zr::installInterruptHandler());
#elif defined(_WIN32)
    if (app.got_subcommand("play")) {
        std::fprintf(stderr, "zr play is not available on Windows; open the files in ZrPlayer.exe to play them\n");
        return 2;
    }
#endif
    if (app.got_subcommand("pack"))
        return zr::runPack(pack, zr::installInterruptHandler(), zr::createdFileMode());
    // Reached only for unpack: require_subcommand(1) guarantees one was given, and every other
    // subcommand has returned above.
    return zr::runUnpack(unpack, zr::installInterruptHandler(), zr::createdFileMode());
}
