find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 CONFIG REQUIRED)  # option parsing of the executables (framework/core/CommandLine.h)
if(CLIENT_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Recast/Detour from Debian's librecast-dev ship no CMake config: import them by hand.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  add_library(recast::${lib} UNKNOWN IMPORTED)
  set_target_properties(recast::${lib} PROPERTIES IMPORTED_LOCATION ${${lib}_LIBRARY}
                        INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()

# Protocol Buffers, for the network test client's login message.
find_package(Protobuf REQUIRED)

# The desktop presentation backend: SDL2 window, events and input, SDL2_mixer for audio, OpenGL 3.3
# core through libepoxy, glm for render maths.
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Dear ImGui with its OpenGL 3 backend, for the immediate-mode debug pass.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# glTF 2.0 models (Debian builds tinygltf as a shared library).
find_package(TinyGLTF REQUIRED)
