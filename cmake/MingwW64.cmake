# Cross-compiling for Windows x64 with Debian's mingw-w64 (the posix thread model, which gives
# std::thread and std::mutex).
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (KAVOR_MINGW_TRIPLE x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${KAVOR_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${KAVOR_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER ${KAVOR_MINGW_TRIPLE}-windres)
set (CMAKE_AR ${KAVOR_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set (CMAKE_RANLIB ${KAVOR_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the target's sysroot and the cross-built dependencies
# (KAVOR_WINDOWS_DEPS); programs (juceaide, python3) from the build machine. Packages may be
# found anywhere: Debian's JUCE is a build-machine package that describes sources, not binaries.
set (CMAKE_FIND_ROOT_PATH /usr/${KAVOR_MINGW_TRIPLE})
if (DEFINED KAVOR_WINDOWS_DEPS)
    list (APPEND CMAKE_FIND_ROOT_PATH "${KAVOR_WINDOWS_DEPS}")
endif()
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
