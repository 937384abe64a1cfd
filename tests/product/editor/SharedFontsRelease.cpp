#include "framework/editor/lookandfeel/SharedFonts.h"

#include <gtest/gtest.h>

namespace
{
    /** The components draw with the shared fonts, which the last processor instance frees in the
        plug-in; these tests have no processor, so the fonts go when the tests are done. */
    class SharedFontsRelease : public ::testing::Environment
    {
    public:
        void TearDown() override
        {
            SharedFonts::deleteInstance();
        }
    };

    [[maybe_unused]] auto* const release = ::testing::AddGlobalTestEnvironment (new SharedFontsRelease());
}
