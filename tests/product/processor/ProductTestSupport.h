/*
 * Shared helpers for the processor tests. They set parameters through the hub and let a test
 * deliver parameter changes by hand or count and drop the pending DSP change bits. ProductTest
 * gives each test its own configuration profile and builds RecordingProcessor instances.
 */
#pragma once

#include "framework/processor/ConfigTestProfile.h"
#include "product/processor/RecordingRouter.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace producttest
{
    using namespace KavorParameters;

    /* Decibels to linear gain, for example 6 dB gives about 1.995 and -20 dB gives 0.1. */
    inline double gainOf (double decibels)   { return std::pow (10.0, decibels / 20.0); }

    inline void setParameter (VantrelLabsAudioProcessor& p, int index, double value)
    {
        p.getHub().getParameter (index)->setValue (value, true);
    }

    /** What the base's delivery does: clear the DSP bit, then call the hook. */
    inline void deliver (VantrelLabsAudioProcessor& p, int index)
    {
        p.getHub().testAndClearChangeBits (index, ChangeBits::dsp);
        p.parameterChanged (index);
    }

    /* Counts the parameters whose DSP bit is still set, which are changes not yet delivered. */
    inline int countDspBits (VantrelLabsAudioProcessor& p)
    {
        int n = 0;

        for (int i = 0; i < p.getHub().getParameterCount(); ++i)
            n += p.getHub().getParameter (i)->hasChangeBits (ChangeBits::dsp) ? 1 : 0;

        return n;
    }

    /* Drops every pending DSP bit without calling parameterChanged, so those changes are never
       delivered. */
    inline void clearDspBits (VantrelLabsAudioProcessor& p)
    {
        for (int i = 0; i < p.getHub().getParameterCount(); ++i)
            p.getHub().testAndClearChangeBits (i, ChangeBits::dsp);
    }

    /** Every test gets its own empty profile: the processor reads and writes its configuration. */
    class ProductTest : public ::testing::Test
    {
    protected:
        /* A fixture member, so it outlives any processor the test body holds in a local. */
        ConfigTestProfile profile;

        /* Each call builds a new processor, and the caller owns it. */
        std::unique_ptr<RecordingProcessor> make()
        {
            return std::make_unique<RecordingProcessor>();
        }
    };
}
