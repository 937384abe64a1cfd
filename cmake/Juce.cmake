# Debian's JUCE 7.0.5 (juce-modules-source), with the VST2 interface header of our own.
find_package (JUCE 7.0.5 CONFIG REQUIRED)

# The plug-in client code the deliverables compile: a copy with our mends (cmake/juce-patches).
include (JucePatches)

# JUCE's recommended flags would ask for full debug information after the sanitized build's -g1
# (cmake/Sanitizers.cmake).
if (KAVOR_SANITIZE)
    set_property (TARGET juce_recommended_config_flags PROPERTY INTERFACE_COMPILE_OPTIONS
                  "$<$<CONFIG:Debug>:-g1;-O0>" "$<$<CONFIG:Release>:-O3>")
endif()

# JUCE looks for <pluginterfaces/vst2.x/aeffect(x).h>: framework/vst2 holds our own, with the
# customary values and layout, for the plug-in and for the hosting JUCE of the tests alike.
set (KAVOR_VST2_SDK "${PROJECT_SOURCE_DIR}/framework/vst2")
juce_set_vst2_sdk_path ("${KAVOR_VST2_SDK}")

# Settings every JUCE build of ours shares (Debian's JUCE has no FLAC/Ogg and uses system libraries).
set (KAVOR_JUCE_DEFINITIONS
     JUCE_USE_FLAC=0
     JUCE_USE_OGGVORBIS=0
     JUCE_WEB_BROWSER=0
     JUCE_USE_CURL=1
     JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
     JUCE_DISPLAY_SPLASH_SCREEN=0
     JUCE_VST3_CAN_REPLACE_VST2=0
     JUCE_STRICT_REFCOUNTEDPOINTER=1)

# The modules the plug-in needs, and no more: every module listed is compiled with the plug-in.
set (KAVOR_JUCE_MODULES
     juce::juce_audio_processors
     juce::juce_audio_basics
     juce::juce_gui_extra
     juce::juce_gui_basics
     juce::juce_graphics
     juce::juce_data_structures
     juce::juce_events
     juce::juce_core)

# The image libraries JUCE decodes with: the system's on Linux, cross-built ones on Windows.
if (WIN32)
    set (KAVOR_JUCE_IMAGE_LIBS kavor_windows_image_libs)
else()
    set (KAVOR_JUCE_IMAGE_LIBS juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

# One static JUCE for the command-line host and every test: compiled once, with VST3 and VST2 hosting.
if (KAVOR_BUILD_TESTS OR KAVOR_BUILD_HOST)
    add_library (kavor_juce_host STATIC)
    target_link_libraries (kavor_juce_host
        PRIVATE ${KAVOR_JUCE_MODULES} juce::juce_audio_formats   # the host reads and writes WAV files
        PUBLIC juce::juce_recommended_config_flags ${KAVOR_JUCE_IMAGE_LIBS})
    target_include_directories (kavor_juce_host PUBLIC "${KAVOR_VST2_SDK}")
    target_compile_definitions (kavor_juce_host PUBLIC
        ${KAVOR_JUCE_DEFINITIONS}
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=1
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_STANDALONE_APPLICATION=1
        JUCE_MODAL_LOOPS_PERMITTED=1    # lets tests run the message loop for a while
        JUCE_LOG_ASSERTIONS=1)          # assertions are checked and logged in every build: tests fail on them
    # Consumers see the modules' headers and flags without compiling the modules again.
    target_include_directories (kavor_juce_host INTERFACE
        $<TARGET_PROPERTY:kavor_juce_host,INCLUDE_DIRECTORIES>)
    target_compile_definitions (kavor_juce_host INTERFACE
        $<TARGET_PROPERTY:kavor_juce_host,COMPILE_DEFINITIONS>)
    set_target_properties (kavor_juce_host PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endif()
