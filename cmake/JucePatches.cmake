# Our mends of JUCE's plug-in client code. The system's JUCE stays as it is: the modules named
# below are copied into the build folder, every cmake/juce-patches/*.patch is applied to the copy
# (in file-name order, with GNU patch, paths relative to JUCE's modules folder behind "a/" and "b/",
# no fuzz, against the files with LF line endings), and the plug-in client's sources are taken from the copy. A patch that does not apply
# fails the configure; a changed, added or removed patch, or a changed JUCE file it touches, makes
# a fresh copy at the next build.

set (KAVOR_JUCE_PATCHES_DIR "${PROJECT_SOURCE_DIR}/cmake/juce-patches")
set (KAVOR_PATCHED_JUCE_MODULES_DIR "${CMAKE_BINARY_DIR}/juce-patched/modules")
# juce_events too: the start and end of the library, which instances made and closed on several
# of a host's threads share; and juce_audio_processors: a parameter's value told to the host.
set (kavor_patched_juce_modules juce_audio_plugin_client juce_events juce_audio_processors)

find_program (KAVOR_PATCH_PROGRAM patch)

if (NOT KAVOR_PATCH_PROGRAM)
    message (FATAL_ERROR "GNU patch is needed to mend JUCE's plug-in client code (scripts/install-deps.sh installs it)")
endif()

file (GLOB kavor_juce_patches CONFIGURE_DEPENDS "${KAVOR_JUCE_PATCHES_DIR}/*.patch")
list (SORT kavor_juce_patches)

# What the copy is made from: the patches and the JUCE files they touch. The patch files are
# configure dependencies, so that editing one re-runs this at the next build.
set (kavor_juce_patch_inputs "${JUCE_MODULES_DIR}\n")
set (kavor_juce_touched_files "")

foreach (patch_file IN LISTS kavor_juce_patches)
    set_property (DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
    file (READ "${patch_file}" text)
    string (APPEND kavor_juce_patch_inputs "${patch_file}\n${text}\n")
    string (REGEX MATCHALL "\n\\+\\+\\+ b/[^\t\n]+" touched "\n${text}")

    foreach (line IN LISTS touched)
        string (REGEX REPLACE "^\n\\+\\+\\+ b/" "" touched_file "${line}")
        set (original "${JUCE_MODULES_DIR}/${touched_file}")

        if (NOT EXISTS "${original}")
            message (FATAL_ERROR "${patch_file} mends ${touched_file}, which JUCE (${JUCE_MODULES_DIR}) does not have")
        endif()

        set_property (DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
        list (APPEND kavor_juce_touched_files "${touched_file}")
        file (SHA256 "${original}" original_hash)
        string (APPEND kavor_juce_patch_inputs "${touched_file} ${original_hash}\n")
    endforeach()
endforeach()

string (SHA256 kavor_juce_patch_stamp "${kavor_juce_patch_inputs}")
set (kavor_juce_patch_stamp_file "${CMAKE_BINARY_DIR}/juce-patched/patches.stamp")
set (kavor_juce_previous_stamp "")

if (EXISTS "${kavor_juce_patch_stamp_file}")
    file (READ "${kavor_juce_patch_stamp_file}" kavor_juce_previous_stamp)
endif()

if (NOT kavor_juce_previous_stamp STREQUAL kavor_juce_patch_stamp OR NOT EXISTS "${KAVOR_PATCHED_JUCE_MODULES_DIR}")
    file (REMOVE_RECURSE "${KAVOR_PATCHED_JUCE_MODULES_DIR}" "${kavor_juce_patch_stamp_file}")

    foreach (module IN LISTS kavor_patched_juce_modules)
        file (COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${KAVOR_PATCHED_JUCE_MODULES_DIR}")
    endforeach()

    # The copy keeps the system's times, which may be older than objects built from an earlier
    # copy: every file is made new, so that whatever includes it is compiled again.
    file (GLOB_RECURSE copied_files "${KAVOR_PATCHED_JUCE_MODULES_DIR}/*")
    file (TOUCH_NOCREATE ${copied_files})

    # JUCE's sources end their lines with CR LF; the patches are plain text with LF alone, so the
    # files they touch are given LF endings first (the compiler takes either).
    list (REMOVE_DUPLICATES kavor_juce_touched_files)

    foreach (touched_file IN LISTS kavor_juce_touched_files)
        file (READ "${KAVOR_PATCHED_JUCE_MODULES_DIR}/${touched_file}" text)
        string (REPLACE "\r\n" "\n" text "${text}")
        file (WRITE "${KAVOR_PATCHED_JUCE_MODULES_DIR}/${touched_file}" "${text}")
    endforeach()

    foreach (patch_file IN LISTS kavor_juce_patches)
        execute_process (
            COMMAND "${KAVOR_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch -p1
                    -d "${KAVOR_PATCHED_JUCE_MODULES_DIR}" -i "${patch_file}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)

        if (NOT result EQUAL 0)
            # No half-mended copy is left behind: the next configure starts again from JUCE's own.
            file (REMOVE_RECURSE "${KAVOR_PATCHED_JUCE_MODULES_DIR}")
            message (FATAL_ERROR "The JUCE patch ${patch_file} does not apply to ${JUCE_MODULES_DIR}:\n${output}")
        endif()

        file (GLOB_RECURSE rejects "${KAVOR_PATCHED_JUCE_MODULES_DIR}/*.rej" "${KAVOR_PATCHED_JUCE_MODULES_DIR}/*.orig")

        if (rejects)
            file (REMOVE_RECURSE "${KAVOR_PATCHED_JUCE_MODULES_DIR}")
            message (FATAL_ERROR "The JUCE patch ${patch_file} left ${rejects}:\n${output}")
        endif()
    endforeach()

    file (WRITE "${kavor_juce_patch_stamp_file}" "${kavor_juce_patch_stamp}")
    list (LENGTH kavor_juce_patches patch_count)
    list (JOIN kavor_patched_juce_modules ", " patched_module_names)
    message (STATUS "JUCE's ${patched_module_names} copied to ${KAVOR_PATCHED_JUCE_MODULES_DIR} with ${patch_count} patch(es)")
endif()

# JUCE adds the plug-in client's sources through interface targets, one per format and one for the
# shared utilities: they now name the copy's files.
foreach (module IN LISTS kavor_patched_juce_modules)
    foreach (suffix IN ITEMS "" _utils _VST3 _VST _AU _AUv3 _AAX _LV2 _Standalone _Unity)
        if (NOT TARGET ${module}${suffix})
            continue()
        endif()

        get_target_property (sources ${module}${suffix} INTERFACE_SOURCES)

        if (sources)
            list (TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${KAVOR_PATCHED_JUCE_MODULES_DIR}/${module}/")
            set_property (TARGET ${module}${suffix} PROPERTY INTERFACE_SOURCES "${sources}")

            list (FILTER sources INCLUDE REGEX "^${JUCE_MODULES_DIR}/${module}/")

            if (sources)
                message (FATAL_ERROR "${module}${suffix} still compiles JUCE's own ${sources}")
            endif()
        endif()
    endforeach()
endforeach()

# A target that compiles the plug-in client code also finds the copy's headers first when they are
# included as <juce_audio_plugin_client/...>.
function (kavor_use_patched_juce target)
    target_include_directories (${target} BEFORE PRIVATE "${KAVOR_PATCHED_JUCE_MODULES_DIR}")
endfunction()
