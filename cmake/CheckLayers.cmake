# Fails the build when a file of a layer includes a header by a path that climbs out of its folder
# ("../editor/Foo.h") or starts at the file system's root. Run as
#   cmake -DSOURCE_DIR=<project> -DSTAMP=<file> -P CheckLayers.cmake
#
# Everything else about the layers' direction is the compiler's: each layer sees only its own
# include root and those below it (cmake/Layers.cmake). A quoted include is looked up next to the
# including file before any root, though, so a relative path reaches any folder of the tree;
# this check closes that door.

set (layers framework/params framework/processor framework/editor product/dsp product/processor product/editor)
set (violations "")

foreach (layer IN LISTS layers)
    file (GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")

    foreach (path IN LISTS files)
        file (STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")

        foreach (line IN LISTS includes)
            if (line MATCHES "include[ \t]*[\"<]([^\">]*)[\">]")
                set (included "${CMAKE_MATCH_1}")

                if (included MATCHES "(^|/)\\.\\.(/|$)" OR included MATCHES "^/")
                    file (RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
                    string (APPEND violations "  ${relative}: ${line}\n")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

# JUCE includes the VST2 interface header inside a namespace of its own: it includes nothing but
# its own files, next to it.
file (GLOB_RECURSE vst2_headers "${SOURCE_DIR}/framework/vst2/*.h")

foreach (path IN LISTS vst2_headers)
    file (STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include")

    foreach (line IN LISTS includes)
        if (NOT line MATCHES "include[ \t]*\"[^\"/]*\"")
            file (RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
            string (APPEND violations "  ${relative}: ${line} (the VST2 interface header includes only its own files)\n")
        endif()
    endforeach()
endforeach()

if (violations)
    message (FATAL_ERROR "Includes that climb out of their folder (include by the layer's root instead), or in the VST2 interface header:\n${violations}")
endif()

file (TOUCH "${STAMP}")
