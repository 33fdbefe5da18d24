# Cross build for 64-bit Windows with MinGW-w64, posix thread variant
# (so std::thread and std::mutex are available).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QELIX_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${QELIX_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QELIX_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${QELIX_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QELIX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

