# Builds the web page with Debian's emscripten: its own toolchain file, with node as the way to
# run what the build makes (the tests). Node 20's built-in fetch confuses this emscripten's
# loader, which then looks for the .wasm over the network instead of on disk.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
find_program(TARN_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARN_NODE} --no-experimental-fetch CACHE STRING
  "Runs the built JavaScript" FORCE)
# emcc's optimiser at -O1 and above needs Debian's acorn, which lives outside node's own path.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# The program ends by throwing, and its saves clean up by unwinding: exceptions everywhere.
# The page is downloaded before it runs: its release build is made for size, whole (LTO).
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -flto")
set(CMAKE_C_FLAGS_INIT "-flto")
# (In place of CMake's -O3, which its own defaults would add after these.)
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "Flags of the release build" FORCE)
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "Flags of the release build" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -flto -sALLOW_MEMORY_GROWTH=1")
