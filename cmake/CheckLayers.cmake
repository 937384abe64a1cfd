# Fails the build when a file includes a header from a layer above its own. Run as
#   cmake -DSOURCE_DIR=<project> -DSTAMP=<file> -P CheckLayers.cmake
# Layers point one way: framework params -> processor -> editor; product dsp -> processor -> editor;
# the framework knows no product, and the DSP knows neither JUCE nor the framework. The VST2
# interface header is included by JUCE inside a namespace, so it includes nothing but itself.

# Each rule: a folder, then the include prefixes its files must not use, separated by "|".
set (rules
    "framework/params|framework/processor/|framework/editor/|product/"
    "framework/processor|framework/editor/|product/"
    "framework/editor|product/"
    "product/dsp|framework/|product/processor/|product/editor/|juce_"
    "product/processor|product/editor/"
    "framework/vst2|<|framework/|product/|juce_")

set (violations "")

foreach (rule IN LISTS rules)
    string (REPLACE "|" ";" parts "${rule}")
    list (GET parts 0 folder)
    list (SUBLIST parts 1 -1 forbidden)
    file (GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")

    foreach (path IN LISTS files)
        file (STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")

        foreach (line IN LISTS includes)
            foreach (prefix IN LISTS forbidden)
                string (FIND "${line}" "${prefix}" at)

                if (NOT at EQUAL -1)
                    file (RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
                    string (APPEND violations "  ${relative}: ${line}\n")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if (violations)
    message (FATAL_ERROR "Includes against the direction of the layers:\n${violations}")
endif()

file (TOUCH "${STAMP}")
