# 32-bit ARM with hardware floating point (Debian's armhf): every Raspberry Pi from the 2 on
# under a 32-bit system.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TARN_CROSS_TRIPLE arm-linux-gnueabihf)
set(TARN_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
