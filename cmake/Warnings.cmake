# Warnings for the project's own code (never for JUCE's sources). The DSP relies on exact
# comparisons and NaN behaviour: nothing here may ever turn on -ffast-math.
add_library (kavor_warnings INTERFACE)
target_compile_options (kavor_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
