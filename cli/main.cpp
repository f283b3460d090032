// zr: packs, shows and unpacks Zarrow files from the command line.

#include <CLI/CLI.hpp>

#include <sys/stat.h>

#include "cli/info_command.hpp"
#include "cli/interrupt.hpp"
#include "cli/pack_command.hpp"
#include "cli/unpack_command.hpp"
#ifdef ZR_PLAY
#include "cli/play/play_command.hpp"
#endif

int main(int argc, char** argv)
{
    CLI::App app{"Zarrow files: pack WAV and AU files, show their headers, and unpack them to WAV, AU or the source file that was packed.", "zr"};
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
#endif
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }

    if (app.got_subcommand("info"))
        return zr::runInfo(info);
#ifdef ZR_PLAY
    if (app.got_subcommand("play"))
        return zr::runPlay(play, zr::installInterruptHandler());
#endif
    // Created files get the permissions the user's umask allows, as other tools' files do.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (app.got_subcommand("pack"))
        return zr::runPack(pack, zr::installInterruptHandler(), 0666 & ~mask);
    return zr::runUnpack(unpack, zr::installInterruptHandler(), 0666 & ~mask);
}
