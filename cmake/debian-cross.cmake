# Cross-builds for a Debian architecture with Debian's cross toolchain (crossbuild-essential-*)
# and the architecture's own -dev packages installed beside the build machine's (multiarch). The
# including file names TARN_CROSS_TRIPLE, the GNU triple, and TARN_CROSS_QEMU, the qemu-user
# program that runs the built executables for the tests on the build machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TARN_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TARN_CROSS_TRIPLE}-g++)
# Libraries in /usr/lib/TRIPLE, headers in /usr/include and /usr/include/TRIPLE.
set(CMAKE_LIBRARY_ARCHITECTURE ${TARN_CROSS_TRIPLE})
set(PKG_CONFIG_EXECUTABLE ${TARN_CROSS_TRIPLE}-pkg-config)
# The loader and the libraries come from the architecture's multiarch packages (libc6:ARCH and
# those of the -dev packages), where qemu-user looks for them as the board would.
find_program(TARN_CROSS_EMULATOR ${TARN_CROSS_QEMU})
if(TARN_CROSS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARN_CROSS_EMULATOR})
endif()
