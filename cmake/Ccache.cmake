# ccache when present; juce_core uses __DATE__/__TIME__, which ccache only caches with this sloppiness.
# Paths below the project are hashed relative to it, so a fresh clone in another folder (CI) finds
# what an earlier build of the same sources compiled. Builds with debug information (the sanitized
# and ThreadSanitizer ones) would also hash the working folder, which differs from clone to clone:
# CCACHE_NOHASHDIR leaves it out (their debug information then names the folder of the build that
# first compiled a file).
find_program (CCACHE_PROGRAM ccache)
if (CCACHE_PROGRAM)
    set (CMAKE_C_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime;CCACHE_BASEDIR=${PROJECT_SOURCE_DIR};CCACHE_NOHASHDIR=true;${CCACHE_PROGRAM}")
    set (CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_C_COMPILER_LAUNCHER}")
endif()
