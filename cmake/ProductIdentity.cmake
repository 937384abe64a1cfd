# The product's identity, given to the plug-in by juce_add_plugin and to everything else built on
# the hosting JUCE (tests, tools) through this target, from the same values.
set (KAVOR_PRODUCT_NAME "VNL Kavor XQ")
set (KAVOR_COMPANY_NAME "Vantrel Labs")
# The folder of the product's user manual on the maker's documentation site.
set (KAVOR_MANUAL_PATH "kavor-xq-manual")

# What juce_add_plugin does not define: the plug-in target gets these as well.
set (KAVOR_PRODUCT_DEFINITIONS "VantrelLabs_ManualPath=\"${KAVOR_MANUAL_PATH}\"")

add_library (kavor_product_identity INTERFACE)
target_compile_definitions (kavor_product_identity INTERFACE
    "JucePlugin_Name=\"${KAVOR_PRODUCT_NAME}\""
    "JucePlugin_VersionString=\"${PROJECT_VERSION}\""
    ${KAVOR_PRODUCT_DEFINITIONS})

# Includes that climb out of their folder (which no include root can stop, cmake/Layers.cmake) fail
# the build of every layer library.
add_custom_target (kavor_layer_check
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DSTAMP=${CMAKE_BINARY_DIR}/layer-check.stamp"
            -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake"
    COMMENT "Checking that includes follow the layers"
    VERBATIM)
