# 64-bit ARM (Debian's arm64): the Raspberry Pi 3, 4 and 5 under a 64-bit system.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TARN_CROSS_TRIPLE aarch64-linux-gnu)
set(TARN_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
