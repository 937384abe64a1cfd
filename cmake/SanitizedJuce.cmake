# Sanitizer builds need every memory access instrumented, JUCE's own included: linking the
# ordinary static JUCE into a sanitized binary gives false reports. kavor_add_sanitized_juce builds
# a JUCE of its own (the plug-in's modules, no plug-in hosting) with the given
# sanitizer, for the test folders tests/tsan and tests/asan.

# The framework as those tests compile it with their sanitizer: parameters, processor base and
# editor framework.
set (KAVOR_SANITIZED_FRAMEWORK_DIRS params processor editor)

function (kavor_add_sanitized_juce target sanitizer)
    set (options -fsanitize=${sanitizer} -g1 -fno-omit-frame-pointer)

    add_library (${target} STATIC "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    target_link_libraries (${target} PRIVATE ${KAVOR_JUCE_MODULES} PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_compile_definitions (${target} PUBLIC
        ${KAVOR_JUCE_DEFINITIONS}
        JUCE_PLUGINHOST_VST3=0
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_AU=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_STANDALONE_APPLICATION=1
        JUCE_MODAL_LOOPS_PERMITTED=1)   # the editor tests run the message loop for a while
    target_compile_options (${target} PUBLIC ${options})
    target_link_options (${target} PUBLIC -fsanitize=${sanitizer})
    # Consumers see the modules' headers and settings without compiling the modules again.
    target_include_directories (${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions (${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()

# kavor_sanitized_framework_sources (out_var): the framework's sources for those builds.
function (kavor_sanitized_framework_sources out_var)
    set (sources "")
    foreach (dir IN LISTS KAVOR_SANITIZED_FRAMEWORK_DIRS)
        file (GLOB_RECURSE dir_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/framework/${dir}/*.cpp")
        list (APPEND sources ${dir_sources})
    endforeach()
    set (${out_var} ${sources} PARENT_SCOPE)
endfunction()
