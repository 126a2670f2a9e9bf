# The Windows build's libraries, all from Debian: nlohmann-json header-only, GoogleTest built
# from its sources (/usr/src/googletest). No libinih: the settings are the real WIN.INI.
find_path(ZEL_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# Only the library's own folder, never the host's /usr/include, goes to the cross compiler.
set(zel_json_include ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${zel_json_include})
file(CREATE_LINK ${ZEL_NLOHMANN_INCLUDE}/nlohmann ${zel_json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${zel_json_include})
