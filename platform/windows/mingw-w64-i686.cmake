# Cross-building the programs for 32-bit Windows with mingw-w64 (Debian's
# g++-mingw-w64-i686-posix): they run on 32- and 64-bit Windows alike.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
