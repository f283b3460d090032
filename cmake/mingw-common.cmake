set(CMAKE_C_COMPILER ${ZR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZR_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Windows test programs run under Wine in a private prefix (see scripts/wine-run).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
# The 64-bit Windows calling convention aligns the stack to 16 bytes only, and GCC does not
# realign it for the 32- and 64-byte vectors it spills there; the assembler turns every aligned
# vector move into an unaligned one (same speed on aligned data), so the vector paths are safe.
if(ZR_MINGW_TRIPLE STREQUAL "x86_64-w64-mingw32")
  set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
  set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
endif()
