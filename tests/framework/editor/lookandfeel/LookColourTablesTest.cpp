/*
 * Holds every look against the two shared colour tables through small case tables. Each LookCase
 * and NamedColour carries a factory that builds a new look on demand, so every check reads colours
 * from a look no other test has touched. The parameterised suite runs each LookCase twice: once
 * counting the family entries the look overrides, and once comparing ids outside the tables with a
 * plain LookAndFeel_V4. Separate tests cover the tables' shared id set, the named colours, the big
 * label's V4 colours, and the combo box passing its list colour into the look while it is painted.
 */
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
#include "framework/editor/lookandfeel/LookColourTables.h"

#include <functional>
#include <memory>
#include <set>

// The colour tables are written once, in LookColourTables. These tests check what the design
// fixes about them: two families of 98 ids each, every look carrying its family's table, each
// variant changing a given number of its family's colours, a few named colours, and the ids
// outside the tables keeping LookAndFeel_V4's.

namespace
{
    // Chooses which of the two tables a look is measured against.
    enum class Family { toolbar, overlay };

    struct LookCase
    {
        const char* name;
        // Called once per test, so each test reads a newly built look.
        std::function<std::unique_ptr<juce::LookAndFeel>()> make;
        Family family;
        int changedFromFamily;  // how many of the family's 98 colours the variant sets differently
    };

    // Googletest finds this overload by argument lookup and prints the case's name in failure
    // messages instead of its raw bytes.
    void PrintTo (const LookCase& lookCase, std::ostream* os)
    {
        *os << lookCase.name;
    }

    template <typename Look>
    LookCase lookCase (const char* name, Family family, int changed)
    {
        // The captureless lambda default-constructs a new Look on every call.
        return { name, [] { return std::make_unique<Look>(); }, family, changed };
    }

    // Family looks expect no changes, while variants expect a count, e.g. LookAndFeelContextMenu
    // differs from the toolbar table in 19 of its 98 colours.
    const LookCase lookCases[] = {
        lookCase<LookAndFeelToolbar> ("LookAndFeelToolbar", Family::toolbar, 0),
        lookCase<LookAndFeelToolbarAB> ("LookAndFeelToolbarAB", Family::toolbar, 0),
        lookCase<LookAndFeelToolbarBA> ("LookAndFeelToolbarBA", Family::toolbar, 0),
        lookCase<LookAndFeelToolbarSymbol> ("LookAndFeelToolbarSymbol", Family::toolbar, 0),
        lookCase<LookAndFeelContextMenu> ("LookAndFeelContextMenu", Family::toolbar, 19),
        lookCase<LookAndFeelOverlayButton> ("LookAndFeelOverlayButton", Family::toolbar, 7),
        lookCase<LookAndFeelOverlay> ("LookAndFeelOverlay", Family::overlay, 0),
        lookCase<LookAndFeelOverlaySymbol> ("LookAndFeelOverlaySymbol", Family::overlay, 0),
        lookCase<LookAndFeelOverlayCheckbox> ("LookAndFeelOverlayCheckbox", Family::overlay, 14),
        lookCase<LfTextEditor> ("LfTextEditor", Family::overlay, 14),
        lookCase<LfBubbleTextEditor> ("LfBubbleTextEditor", Family::overlay, 13),
    };

    // Returns a reference to the table itself, so nothing is copied per test.
    const std::array<LookColourTables::Entry, 98>& familyTable (Family family)
    {
        return family == Family::toolbar ? LookColourTables::toolbar : LookColourTables::overlay;
    }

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

    /** Colours the design names, one or two per look, with the reason they matter. */
    struct NamedColour
    {
        const char* look;
        std::function<std::unique_ptr<juce::LookAndFeel>()> make;
        int colourId;
        // Compared exactly, alpha included, as in the 0x30000000 field shadow.
        juce::uint32 argb;
        const char* what;
    };

    template <typename Look>
    NamedColour named (const char* name, int id, juce::uint32 argb, const char* what)
    {
        return { name, [] { return std::make_unique<Look>(); }, id, argb, what };
    }

    const NamedColour namedColours[] = {
        named<LookAndFeelToolbar> ("LookAndFeelToolbar", juce::TextButton::buttonColourId, 0xff666666, "grey button faces"),
        named<LookAndFeelToolbar> ("LookAndFeelToolbar", juce::PopupMenu::backgroundColourId, 0xff323232, "dark preset list"),
        named<LookAndFeelToolbar> ("LookAndFeelToolbar", juce::Label::textColourId, 0xffffffff, "white text"),
        named<LookAndFeelContextMenu> ("LookAndFeelContextMenu", juce::PopupMenu::backgroundColourId, 0xffffffff, "white menu rows"),
        named<LookAndFeelContextMenu> ("LookAndFeelContextMenu", juce::PopupMenu::highlightedBackgroundColourId, 0xffe0e0e0, "grey highlight"),
        named<LookAndFeelOverlayButton> ("LookAndFeelOverlayButton", juce::Label::textColourId, 0xff000000, "black label text"),
        named<LookAndFeelOverlay> ("LookAndFeelOverlay", juce::TextButton::buttonColourId, 0xff111111, "near-black buttons"),
        named<LookAndFeelOverlay> ("LookAndFeelOverlay", juce::TextEditor::backgroundColourId, 0xfff2f2f2, "light fields"),
        named<LookAndFeelOverlay> ("LookAndFeelOverlay", juce::TextEditor::shadowColourId, 0x30000000, "field shadow"),
        named<LookAndFeelOverlayCheckbox> ("LookAndFeelOverlayCheckbox", juce::TextEditor::backgroundColourId, 0xffe3e3e3, "darker fields"),
        named<LfTextEditor> ("LfTextEditor", juce::Slider::trackColourId, 0x7fffffff, "half-white track"),
        named<LfTextEditor> ("LfTextEditor", juce::Label::textColourId, 0xff111111, "near-black labels"),
        named<LfBubbleTextEditor> ("LfBubbleTextEditor", juce::TextEditor::textColourId, 0xff000000, "black bubble text"),
        named<LfBubbleTextEditor> ("LfBubbleTextEditor", juce::Label::textColourId, 0xff000000, "black bubble labels"),
    };
}

TEST (LookColourFamilies, EachHoldsNinetyEightDistinctIdsAndTheSameIds)
{
    // The sets drop repeated ids, so each 98-entry table reaches size 98 only if all its ids
    // differ.
    std::set<int> toolbarIds, overlayIds;

    for (const auto& entry : LookColourTables::toolbar)
        toolbarIds.insert (entry.colourId);

    for (const auto& entry : LookColourTables::overlay)
        overlayIds.insert (entry.colourId);

    EXPECT_EQ (toolbarIds.size(), 98u);
    EXPECT_EQ (overlayIds.size(), 98u);
    // Equal sets mean the families differ only in colour values, never in which ids they cover.
    EXPECT_EQ (toolbarIds, overlayIds);
}

class LookColourFamily : public ::testing::TestWithParam<LookCase>
{
};

TEST_P (LookColourFamily, EveryLookCarriesItsFamilyWithItsOwnChanges)
{
    const auto& param = GetParam();
    const auto look = param.make();
    int changed = 0;

    // Any ARGB difference counts, a change of alpha alone included.
    for (const auto& entry : familyTable (param.family))
        if (look->findColour (entry.colourId).getARGB() != entry.argb)
            ++changed;

    EXPECT_EQ (changed, param.changedFromFamily) << param.name;
}

TEST_P (LookColourFamily, IdsOutsideTheTableKeepTheV4Colours)
{
    const auto look = GetParam().make();
    // A default V4 look serves as the reference for JUCE's own colours.
    juce::LookAndFeel_V4 v4;

    for (const auto id : idsOutsideTables)
        EXPECT_EQ (look->findColour (id).getARGB(), v4.findColour (id).getARGB())
            << GetParam().name << ": id 0x" << juce::String::toHexString (id);
}

// Test names come from each case's name field, which googletest requires to hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P (Looks, LookColourFamily, ::testing::ValuesIn (lookCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (LookColours, TheNamedColoursAreTheDesignedOnes)
{
    for (const auto& c : namedColours)
        EXPECT_EQ (c.make()->findColour (c.colourId).getARGB(), c.argb)
            << c.look << ": " << c.what << " (id 0x" << juce::String::toHexString (c.colourId) << ")";
}

TEST (LookAndFeelBigLabelColours, AreAllTheV4Colours)
{
    LookAndFeelBigLabel look;
    juce::LookAndFeel_V4 v4;

    // The overlay table's ids equal the toolbar table's, as checked above, so this also shows the
    // big label sets no colour from either family.
    for (const auto& entry : LookColourTables::overlay)
        EXPECT_EQ (look.findColour (entry.colourId).getARGB(), v4.findColour (entry.colourId).getARGB())
            << "id 0x" << juce::String::toHexString (entry.colourId);
}

TEST (ToolbarComboBoxColour, PaintingTheBoxHandsItsListColourToTheLook)
{
    // The drop-down list is drawn by the look, so the box's own list colour must reach it.
    LookAndFeelToolbar look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setSize (120, 20);
    // The colour is set on the box only; the look's own entry is still the table value at this
    // point.
    box.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff123456));

    auto image = LookTestSupport::makeCanvas (120, 20);
    juce::Graphics g (image);
    // The box is passed last, and drawing must read its colour from it.
    look.drawComboBox (g, 120, 20, false, 0, 0, 120, 20, box);

    // After painting, the look itself reports the box's colour, so painting writes into the look's
    // colour set.
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff123456u);
    box.setLookAndFeel (nullptr);
}
