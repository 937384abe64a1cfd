# Include roots that make the layers' direction a compile error.
#
# Every layer is reached as "<folder>/Header.h" (framework/params/ParamHub.h) through an include
# root of its own: a folder in the build tree that holds a link to that layer's folder and to
# nothing else. A layer's targets get the roots of the layer and of the layers below it, so a
# header of a layer above (or beside) is simply not there and its include does not compile.
#
# kavor_layer_include_root (<variable> <folder>) sets <variable> to the root for <folder>
# (relative to the project, e.g. framework/params).
function (kavor_layer_include_root variable folder)
    string (MAKE_C_IDENTIFIER "${folder}" name)
    set (root "${CMAKE_BINARY_DIR}/layer-roots/${name}")
    set (link "${root}/${folder}")
    get_filename_component (parent "${link}" DIRECTORY)
    file (MAKE_DIRECTORY "${parent}")

    if (NOT IS_SYMLINK "${link}")
        file (CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${link}" SYMBOLIC)
    endif()

    set (${variable} "${root}" PARENT_SCOPE)
endfunction()

kavor_layer_include_root (KAVOR_PARAMS_ROOT framework/params)
kavor_layer_include_root (KAVOR_FRAMEWORK_PROCESSOR_ROOT framework/processor)
kavor_layer_include_root (KAVOR_FRAMEWORK_EDITOR_ROOT framework/editor)
kavor_layer_include_root (KAVOR_DSP_ROOT product/dsp)
kavor_layer_include_root (KAVOR_PRODUCT_PROCESSOR_ROOT product/processor)
kavor_layer_include_root (KAVOR_PRODUCT_EDITOR_ROOT product/editor)

# Proof, at every configuration, that the roots do their work: a file of a lower layer that
# includes a header of a higher one does not compile (the header is not found), and the same
# header is there for its own layer. try_compile runs the compiler alone, without JUCE.
function (kavor_probe_layer_include description header expect_found)
    set (probe_dir "${CMAKE_BINARY_DIR}/layer-probes")
    string (MAKE_C_IDENTIFIER "${description}" name)
    set (source "${probe_dir}/${name}.cpp")
    # A wrong-way probe includes the header as code would; a right-way one only asks whether it is
    # there (its own includes would need JUCE).
    if (expect_found)
        file (WRITE "${source}.tmp" "#if ! __has_include (\"${header}\")\n#error \"${header}\" is not reachable\n#endif\nint layerProbe() { return 0; }\n")
    else()
        file (WRITE "${source}.tmp" "#include \"${header}\"\nint layerProbe() { return 0; }\n")
    endif()

    file (COPY_FILE "${source}.tmp" "${source}" ONLY_IF_DIFFERENT)

    # Compiled only: a probe has nothing to link, and sanitizer or cross builds need no runner.
    set (CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    try_compile (found "${probe_dir}/${name}"
                 SOURCES "${source}"
                 CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${ARGN}"
                 OUTPUT_VARIABLE output)

    if (expect_found AND NOT found)
        message (FATAL_ERROR "Layer roots: ${description}: ${header} should be reachable\n${output}")
    elseif (NOT expect_found AND found)
        message (FATAL_ERROR "Layer roots: ${description}: ${header} must not be reachable")
    elseif (NOT expect_found AND NOT output MATCHES "${header}'?:? (No such file or directory|file not found)")
        # Found, then failed on its own includes: that would be a reachable header.
        message (FATAL_ERROR "Layer roots: ${description}: the probe failed for another reason\n${output}")
    endif()
endfunction()

set (KAVOR_PROCESSOR_ROOTS "${KAVOR_PARAMS_ROOT};${KAVOR_FRAMEWORK_PROCESSOR_ROOT}")
set (KAVOR_PRODUCT_PROCESSOR_ROOTS "${KAVOR_PROCESSOR_ROOTS};${KAVOR_DSP_ROOT};${KAVOR_PRODUCT_PROCESSOR_ROOT}")

kavor_probe_layer_include ("params includes processor" framework/processor/EmbeddedResources.h FALSE ${KAVOR_PARAMS_ROOT})
kavor_probe_layer_include ("processor includes its own layer" framework/processor/EmbeddedResources.h TRUE ${KAVOR_PROCESSOR_ROOTS})
kavor_probe_layer_include ("processor includes editor" framework/editor/VantrelLabsEditor.h FALSE ${KAVOR_PROCESSOR_ROOTS})
kavor_probe_layer_include ("framework includes product" product/processor/VnlKavorXqAudioProcessor.h FALSE
                           ${KAVOR_PROCESSOR_ROOTS} ${KAVOR_FRAMEWORK_EDITOR_ROOT})
kavor_probe_layer_include ("product processor includes product editor" product/editor/VnlKavorXqAudioProcessorEditor.h FALSE
                           ${KAVOR_PRODUCT_PROCESSOR_ROOTS})
kavor_probe_layer_include ("product editor includes product processor" product/processor/VnlKavorXqAudioProcessor.h TRUE
                           ${KAVOR_PRODUCT_PROCESSOR_ROOTS} ${KAVOR_PRODUCT_EDITOR_ROOT})
