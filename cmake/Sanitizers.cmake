# A test build with sanitizers (KAVOR_SANITIZE=address,undefined): everything, JUCE included, is
# compiled and linked with them, and any report ends the test that made it. The plug-ins are not
# built there (the host tests load the Release ones), nor the tests that replace the allocator to
# count allocations, which the sanitizers' own allocator excludes.
if (KAVOR_SANITIZE)
    add_compile_options (-fsanitize=${KAVOR_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options (-fsanitize=${KAVOR_SANITIZE})
    set (KAVOR_BUILD_PLUGIN OFF CACHE BOOL "" FORCE)
    set (KAVOR_TSAN_TESTS OFF CACHE BOOL "" FORCE)
    add_compile_definitions (KAVOR_SANITIZED=1)
    # The reports need line tables, not whole debug information: with -g1 the objects are a third
    # smaller and the many test executables link faster.
    string (REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
    string (REPLACE "-g" "-g1" CMAKE_C_FLAGS_DEBUG "${CMAKE_C_FLAGS_DEBUG}")
endif()
