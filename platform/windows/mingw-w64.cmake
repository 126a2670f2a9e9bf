# What the two Windows toolchain files share: the mingw-w64 compilers of the processor that
# the including file sets (Debian's g++-mingw-w64-<processor>-posix), static run-times, wine.
set(CMAKE_SYSTEM_NAME Windows)
set(zel_mingw ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${zel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${zel_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${zel_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ and thread run-times linked in, so that each .exe runs alone.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Without their symbols: the static run-times would make each program 2.6 MB instead of 1 MB.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

find_program(ZEL_WINE NAMES wine wine64)
if(ZEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEL_WINE})
endif()
