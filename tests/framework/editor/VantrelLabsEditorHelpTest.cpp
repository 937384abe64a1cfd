/*
 * Tests for the editor's help overlay, which the toolbar's help button toggles. The fixture opens
 * an editor through the processor and lowers its frame rate, so each test drives frames itself
 * with updateFrame. Each frame clears the overlay's regions and registers the toolbar's six again
 * from the current button bounds. The tests cover opening and closing, an overlay that deletes
 * itself through its change message, regions following a rescale, and frames that must leave other
 * overlays alone.
 */
#include "EditorTestSupport.h"
#include "ScopedXErrorsIgnored.h"

#include "framework/processor/ConfigTestProfile.h"

#include <gtest/gtest.h>

using namespace edtest;

namespace
{
    class EditorHelpTest : public ::testing::Test
    {
    protected:
        EditorHelpTest()
        {
            // The processor creates the editor and the fixture takes ownership of it; the tests
            // reach it through the TestEditor pointer.
            opened.reset (processor.createEditorIfNeeded());
            editor = dynamic_cast<TestEditor*> (opened.get());
            editor->setFrameRate (5);
        }

        ~EditorHelpTest() override
        {
            // JUCE's editorBeingDeleted clears the processor's active editor, so it must run while
            // the editor still exists, before the reset deletes it.
            processor.editorBeingDeleted (opened.get());
            opened.reset();
        }

        // After the click a short message loop runs, so whatever the click posted has run before
        // the caller checks.
        void clickHelp()   { editor->getHelpButton().triggerClick(); runMessageLoop (20); }

        static juce::StringArray idsOf (const DynamicHelpOverlay& help)
        {
            juce::StringArray ids;

            for (const auto& region : help.getRegions())
                ids.add (region.helpId);

            return ids;
        }

        /** The toolbar's regions as the buttons stand now: unions of the buttons that share a region. */
        juce::Array<juce::Rectangle<int>> expectedToolbarRegions() const
        {
            auto& e = *editor;
            return { e.getUndoButton().getBounds().getUnion (e.getRedoButton().getBounds()),
                     e.getPresetBox().getBounds().getUnion (e.getPreviousPresetButton().getBounds())
                                                 .getUnion (e.getNextPresetButton().getBounds()),
                     e.getStateAButton().getBounds().getUnion (e.getCopyAToBButton().getBounds()),
                     e.getSettingsButton().getBounds(), e.getProductPageButton().getBounds(),
                     e.getHelpButton().getBounds() };
        }

        // Declared first, so it is built before and destroyed after the processor, and covers the
        // whole life of the help bubble's window.
        ScopedXErrorsIgnored xErrors;   // the help bubble is a window of its own on the bare test display
        ConfigTestProfile profile;
        EditorTestProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> opened;
        TestEditor* editor = nullptr;
    };
}

TEST_F (EditorHelpTest, TheHelpButtonOpensHelpOverTheWindowWithTheToolbarRegions)
{
    ASSERT_EQ (editor->getHelpOverlay(), nullptr);
    ASSERT_TRUE (editor->areTooltipsEnabled());

    clickHelp();
    auto* help = editor->getHelpOverlay();
    ASSERT_NE (help, nullptr);
    EXPECT_TRUE (editor->getHelpButton().getToggleState());
    EXPECT_EQ (help->getParentComponent(), editor);
    EXPECT_EQ (help->getBounds(), editor->getLocalBounds());
    EXPECT_FALSE (editor->areTooltipsEnabled()) << "no tooltips while help is shown";

    EXPECT_EQ (idsOf (*help), juce::StringArray ("undoRedo", "presetManagement", "abStates", "settings", "xqEdition", "help"));
    const auto expected = expectedToolbarRegions();

    for (int i = 0; i < help->getRegions().size(); ++i)
    {
        const auto& region = help->getRegions().getReference (i);
        EXPECT_EQ (region.bounds, expected[i]) << region.helpId;
        EXPECT_EQ (region.placement, HelpRegion::below) << region.helpId;
        EXPECT_EQ (region.extra, -1) << region.helpId;
    }

    clickHelp();
    EXPECT_EQ (editor->getHelpOverlay(), nullptr);
    EXPECT_FALSE (editor->getHelpButton().getToggleState());
    EXPECT_TRUE (editor->areTooltipsEnabled());
}

TEST_F (EditorHelpTest, HelpThatClosedItselfTakesOneClickToTurnOffAndTheNextToOpen)
{
    clickHelp();
    juce::Component::SafePointer<DynamicHelpOverlay> help (editor->getHelpOverlay());
    ASSERT_NE (help.getComponent(), nullptr);

    // The overlay closes itself by sending this message; the editor must delete it in response,
    // and the SafePointer shows that by turning null.
    help->sendSynchronousChangeMessage();
    EXPECT_EQ (help.getComponent(), nullptr) << "deleted";
    EXPECT_EQ (editor->getHelpOverlay(), nullptr);
    EXPECT_TRUE (editor->areTooltipsEnabled());
    EXPECT_TRUE (editor->getHelpButton().getToggleState()) << "the button is left as it was";

    // This click only turns the button off: there is nothing to hide.
    clickHelp();
    EXPECT_FALSE (editor->getHelpButton().getToggleState());
    EXPECT_EQ (editor->getHelpOverlay(), nullptr);
    EXPECT_TRUE (editor->areTooltipsEnabled());

    clickHelp();
    EXPECT_TRUE (editor->getHelpButton().getToggleState());
    EXPECT_NE (editor->getHelpOverlay(), nullptr);
    EXPECT_FALSE (editor->areTooltipsEnabled());
}

TEST_F (EditorHelpTest, EveryFrameRegistersTheRegionsAgainSoTheyFollowTheLayout)
{
    clickHelp();
    auto* help = editor->getHelpOverlay();
    ASSERT_NE (help, nullptr);
    // Region 5 is the help button's own region, the last in the order.
    const auto before = help->getRegions().getReference (5).bounds;

    // Another scale moves and grows the toolbar; the regions follow on the next frame.
    editor->setUiScale (1.5f);
    ASSERT_NE (editor->getHelpButton().getBounds(), before);
    // Regions are rebuilt only by a frame, so right after setUiScale the old bounds remain, even
    // though the overlay already has the window's new size.
    EXPECT_EQ (help->getRegions().getReference (5).bounds, before) << "not before the frame";
    EXPECT_EQ (help->getBounds(), editor->getLocalBounds());

    // Something else registered meanwhile is cleared away, not added to.
    help->addHelpRegion ({ 0, 0, 10, 10 }, "stale", 0, 0);
    editor->updateFrame();
    ASSERT_EQ (help->getRegions().size(), 6);

    const auto expected = expectedToolbarRegions();

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (help->getRegions().getReference (i).bounds, expected[i]) << i;

    // The same frame also brings the help bubble's scale up to date.
    EXPECT_EQ (help->getTip().getScale(), 1.5f);
}

TEST_F (EditorHelpTest, FramesWithoutHelpRegisterNothing)
{
    editor->updateFrame();
    EXPECT_EQ (editor->getHelpOverlay(), nullptr);

    // Another full-window overlay is not help: the frame leaves it alone.
    editor->showComponentOverlay (std::make_unique<AbstractOverlay>());
    editor->updateFrame();
    EXPECT_NE (editor->getComponentOverlay(), nullptr);
    EXPECT_EQ (editor->getHelpOverlay(), nullptr);
}
