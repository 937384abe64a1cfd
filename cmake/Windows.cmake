# The Windows x64 build with mingw-w64 (cmake/MingwW64.cmake): every binary carries its own C and
# C++ runtime, so that the plug-ins and the host import nothing but Windows' own DLLs.
if (NOT MINGW)
    message (FATAL_ERROR "The Windows build is made with mingw-w64: configure with -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64.cmake")
endif()

set (KAVOR_WINDOWS_DEPS "" CACHE PATH "Prefix of the cross-built libraries (scripts/windows-deps.sh <folder> puts them in <folder>/prefix)")
if (NOT EXISTS "${KAVOR_WINDOWS_DEPS}/lib/libpng.a")
    message (FATAL_ERROR "KAVOR_WINDOWS_DEPS (${KAVOR_WINDOWS_DEPS}) holds no cross-built libraries: run scripts/windows-deps.sh")
endif()

# Debian's JUCE is installed for the build machine's architecture, where a cross build does not look.
if (NOT EXISTS "${JUCE_DIR}/JUCEConfig.cmake")
    file (GLOB kavor_juce_dirs "/usr/lib/*/cmake/JUCE-7.0.5")
    list (GET kavor_juce_dirs 0 kavor_juce_dir)
    set (JUCE_DIR "${kavor_juce_dir}" CACHE PATH "Debian's JUCE package configuration" FORCE)
endif()

# JUCE's larger translation units exceed COFF's section count without big objects.
add_compile_options (-Wa,-mbig-obj)
add_link_options (-static -static-libgcc -static-libstdc++)

# The image libraries Debian's JUCE expects from the system (no embedded copies), on mingw-w64's zlib.
find_library (KAVOR_MINGW_ZLIB NAMES libz.a REQUIRED)
add_library (kavor_windows_image_libs INTERFACE)
target_include_directories (kavor_windows_image_libs SYSTEM INTERFACE "${KAVOR_WINDOWS_DEPS}/include")
target_link_libraries (kavor_windows_image_libs INTERFACE
    "${KAVOR_WINDOWS_DEPS}/lib/libpng.a" "${KAVOR_WINDOWS_DEPS}/lib/libjpeg.a" "${KAVOR_MINGW_ZLIB}")
