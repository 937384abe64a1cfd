#include "framework/editor/lookandfeel/SharedFonts.h"

#include <gtest/gtest.h>

namespace
{
    /** The processor base frees the shared fonts when its last instance goes; these tests have
        no processor, so the fonts go when the tests end, while JUCE is still up. */
    class SharedFontsRelease : public ::testing::Environment
    {
    public:
        void TearDown() override { SharedFonts::deleteInstance(); }
    };

    [[maybe_unused]] const auto* const sharedFontsRelease = ::testing::AddGlobalTestEnvironment (new SharedFontsRelease());
}
