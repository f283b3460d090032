// The end-to-end tests of ZrPlayer.exe: gui_tests <path of ZrPlayer.exe> [artifacts folder]
// [gtest options]. Runs under Wine on a virtual desktop (see run_gui_tests).

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/win/player_process.hpp"
#include "tests/win/screen_capture.hpp"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PLAYER.EXE [ARTIFACTS-FOLDER]\n", argv[0]);
        return 2;
    }
    zarrow::gui::setPlayerPath(argv[1]);
    if (argc > 2)
        zarrow::gui::setArtifactsFolder(argv[2]);
    return RUN_ALL_TESTS();
}
