#pragma once

namespace kavortest
{
    /** How often, in this test process, a VST3 plug-in hosted by JUCE asked for a restart from a
        thread other than the host's message thread (JUCE's host asserts, and passes it on). */
    int vst3RestartsOffMessageThread();
}
