/*
 * Checks each custom look-and-feel's colours against expected tables. Every listed id must return
 * its expected ARGB, and a set of ids in no table must return what juce::LookAndFeel_V4 returns.
 * Each LookCase pairs a name, a factory for the look and a builder for its table. That table is
 * either a family table (toolbar or overlay) used as is, or the family with a variant's changes
 * written over it. Separate tests require LookAndFeelBigLabel to match V4 on every overlay id and
 * check that drawing a combo box passes the box's list colour to the toolbar look.
 */
#include "ExpectedLookColours.h"
#include "LookTestSupport.h"

#include "framework/editor/lookandfeel/LfBubbleTextEditor.h"
#include "framework/editor/lookandfeel/LfTextEditor.h"
#include "framework/editor/lookandfeel/LookAndFeelBigLabel.h"
#include "framework/editor/lookandfeel/LookAndFeelContextMenu.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlay.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlayButton.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlayCheckbox.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlaySymbol.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarAB.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarBA.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarSymbol.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace
{
    using Expected = ExpectedLookColours::Entry;
    using Table = std::vector<Expected>;

    // Copies the fixed array into a vector, so withChanges edits the copy and never the shared
    // tables.
    template <size_t n>
    Table tableOf (const Expected (&entries)[n])
    {
        return { std::begin (entries), std::end (entries) };
    }

    /** A family's table with a variant's changes written over it. */
    template <size_t n, size_t m>
    Table withChanges (const Expected (&family)[n], const Expected (&changes)[m])
    {
        auto table = tableOf (family);

        for (const auto& change : changes)
        {
            // Matched by colourId alone; only the first entry with that id is changed.
            auto entry = std::find_if (table.begin(), table.end(), [&] (const Expected& e) { return e.colourId == change.colourId; });
            // A change naming an id the family lacks fails the test and is dropped rather than
            // appended, so the table keeps the family's size.
            EXPECT_NE (entry, table.end()) << change.name << " is one of the family's ids";

            if (entry != table.end())
                entry->argb = change.argb;
        }

        return table;
    }

    // Holds factories rather than built objects, so each test builds a fresh look and table. No
    // look is constructed while the static array is initialised, before main starts JUCE.
    struct LookCase
    {
        const char* name;
        std::function<std::unique_ptr<juce::LookAndFeel>()> make;
        std::function<Table()> expected;
    };

    // gtest finds this PrintTo by argument-dependent lookup and uses it to show a parameter by
    // name instead of dumping its bytes.
    void PrintTo (const LookCase& lookCase, std::ostream* os)
    {
        *os << lookCase.name;
    }

    template <typename Look>
    LookCase lookCase (const char* name, std::function<Table()> expected)
    {
        // The capture-free lambda defers building the look until make is called.
        return { name, [] { return std::make_unique<Look>(); }, std::move (expected) };
    }

    using namespace ExpectedLookColours;

    // The order here sets the instance order. The names also become the test-instance names, so
    // they must be unique and use only characters gtest accepts in test names.
    const LookCase lookCases[] = {
        lookCase<LookAndFeelToolbar> ("LookAndFeelToolbar", [] { return tableOf (toolbar); }),
        lookCase<LookAndFeelToolbarAB> ("LookAndFeelToolbarAB", [] { return tableOf (toolbar); }),
        lookCase<LookAndFeelToolbarBA> ("LookAndFeelToolbarBA", [] { return tableOf (toolbar); }),
        lookCase<LookAndFeelToolbarSymbol> ("LookAndFeelToolbarSymbol", [] { return tableOf (toolbar); }),
        lookCase<LookAndFeelContextMenu> ("LookAndFeelContextMenu", [] { return withChanges (toolbar, contextMenuChanges); }),
        lookCase<LookAndFeelOverlayButton> ("LookAndFeelOverlayButton", [] { return withChanges (toolbar, overlayButtonChanges); }),
        lookCase<LookAndFeelOverlay> ("LookAndFeelOverlay", [] { return tableOf (overlay); }),
        lookCase<LookAndFeelOverlaySymbol> ("LookAndFeelOverlaySymbol", [] { return tableOf (overlay); }),
        lookCase<LookAndFeelOverlayCheckbox> ("LookAndFeelOverlayCheckbox", [] { return withChanges (overlay, overlayCheckboxChanges); }),
        lookCase<LfTextEditor> ("LfTextEditor", [] { return withChanges (overlay, textEditorChanges); }),
        lookCase<LfBubbleTextEditor> ("LfBubbleTextEditor", [] { return withChanges (overlay, bubbleTextEditorChanges); }),
    };

    // Ids none of the tables names: they must keep JUCE's V4 colours.
    const int idsOutsideTables[] = {
        juce::ToggleButton::tickColourId,
        juce::ToggleButton::tickDisabledColourId,
        juce::ComboBox::focusedOutlineColourId,
        juce::TreeView::selectedItemBackgroundColourId,
        juce::ScrollBar::trackColourId,
        juce::TableHeaderComponent::backgroundColourId,
        juce::PropertyComponent::backgroundColourId,
        juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
        juce::SidePanel::backgroundColour,
        0x1005006, // JUCE 7's MidiKeyboardComponent::shadowColourId (an up/down button id in JUCE 5)
    };
}

class LookColourTables : public ::testing::TestWithParam<LookCase>
{
};

TEST_P (LookColourTables, EveryListedIdHasItsValue)
{
    const auto& param = GetParam();
    const auto look = param.make();
    const auto table = param.expected();

    // Both families are expected to hold 98 entries. A table of any other size stops the test
    // here, before any colour is checked.
    ASSERT_EQ (table.size(), 98u);

    // Collected to catch duplicate ids: a repeated id leaves the table at 98 entries but the set
    // smaller.
    std::set<int> ids;

    for (const auto& entry : table)
    {
        ids.insert (entry.colourId);
        // The int cast serves only toHexString's overload; the comparison itself uses the unsigned
        // argb.
        EXPECT_EQ (look->findColour (entry.colourId).getARGB(), entry.argb)
            << param.name << ": " << entry.name << " expected 0x" << juce::String::toHexString ((int) entry.argb);
    }

    EXPECT_EQ (ids.size(), 98u) << "every id appears once";
}

TEST_P (LookColourTables, IdsOutsideTheTableKeepTheV4Colours)
{
    const auto look = GetParam().make();
    // A plain V4 instance supplies the reference colour for each id.
    juce::LookAndFeel_V4 v4;

    for (const auto id : idsOutsideTables)
        EXPECT_EQ (look->findColour (id).getARGB(), v4.findColour (id).getARGB())
            << GetParam().name << ": id 0x" << juce::String::toHexString (id);
}

INSTANTIATE_TEST_SUITE_P (Looks, LookColourTables, ::testing::ValuesIn (lookCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (LookAndFeelBigLabelColours, AreAllTheV4Colours)
{
    LookAndFeelBigLabel look;
    juce::LookAndFeel_V4 v4;

    // The overlay table is used here only for its ids; its ARGB values are ignored.
    for (const auto& entry : ExpectedLookColours::overlay)
        EXPECT_EQ (look.findColour (entry.colourId).getARGB(), v4.findColour (entry.colourId).getARGB()) << entry.name;
}

TEST (ToolbarComboBoxColour, PaintingTheBoxHandsItsListColourToTheLook)
{
    // The drop-down list is drawn by the look, so the box's own list colour must reach it.
    LookAndFeelToolbar look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setSize (120, 20);
    // A distinctive colour set on the box alone, so the check below can pass only if drawComboBox
    // copies it into the look.
    box.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff123456));

    auto image = LookTestSupport::makeCanvas (120, 20);
    juce::Graphics g (image);
    look.drawComboBox (g, 120, 20, false, 0, 0, 120, 20, box);

    // Read back from the look, not the box, because the look draws the drop-down list.
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff123456u);
    box.setLookAndFeel (nullptr);
}
