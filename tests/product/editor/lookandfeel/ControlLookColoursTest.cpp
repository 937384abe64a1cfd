/*
 * Checks the colours that each of eight look-and-feel classes returns from findColour, with every
 * test run once per look through a fresh instance from its factory. designColours gives the
 * expected ARGB value for groups of colour ids. One test looks up every listed id and also
 * requires 98 listings with no id repeated. Another requires the ids in idsLeftAlone to match a
 * default LookAndFeel_V4, and a third requires the public scale to start at 1. The generated tests
 * are named after the looks.
 */
#include "product/editor/lookandfeel/LookAndFeelBigButton.h"
#include "product/editor/lookandfeel/LookAndFeelBrightButton.h"
#include "product/editor/lookandfeel/LookAndFeelChickenHead.h"
#include "product/editor/lookandfeel/LookAndFeelCustom.h"
#include "product/editor/lookandfeel/LookAndFeelGreyButton.h"
#include "product/editor/lookandfeel/LookAndFeelNakedButton.h"
#include "product/editor/lookandfeel/LookAndFeelRedLabel.h"
#include "product/editor/lookandfeel/LookAndFeelSmallSlider.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <set>

// The control looks' colours as designed, grouped by colour the way the design lists them (the
// looks' own table is ordered differently). The MIDI keyboard and lasso ids are numbers: JUCE 7
// keeps the keyboard in juce_audio_utils (its scroll buttons' colours under KeyboardComponentBase)
// and the lasso is a template.

namespace
{
    using namespace juce;

    // Every id in ids must resolve to exactly this 32-bit ARGB value, with alpha in the top byte.
    struct ColourGroup
    {
        uint32 argb;
        std::vector<int> ids;
    };

    // Each lookup is independent, so groups and ids can be reordered freely. Adding or removing an
    // id means changing the expected count of 98 in the test below.
    const ColourGroup designColours[] = {
        { 0xffffffff, { TextButton::buttonColourId, TextButton::buttonOnColourId, TextButton::textColourOnId, TextButton::textColourOffId,
                        ToggleButton::textColourId, Label::textColourId, ScrollBar::thumbColourId, PopupMenu::textColourId,
                        PopupMenu::highlightedTextColourId, ComboBox::textColourId, TextPropertyComponent::backgroundColourId,
                        ListBox::backgroundColourId, Slider::thumbColourId, Slider::textBoxBackgroundColourId,
                        TooltipWindow::backgroundColourId, 0x1005000 /* keyboard white note */, CodeEditorComponent::backgroundColourId,
                        ColourSelector::labelTextColourId, FileSearchPathListComponent::backgroundColourId } },
        { 0xffe0e0e0, { TextEditor::backgroundColourId } },
        { 0xff000000, { TextEditor::textColourId, TextEditor::highlightedTextColourId, CaretComponent::caretColourId,
                        ComboBox::backgroundColourId, TextPropertyComponent::textColourId, ListBox::textColourId,
                        Slider::textBoxTextColourId, AlertWindow::textColourId, TooltipWindow::textColourId, Toolbar::labelTextColourId,
                        DrawableButton::textColourId, DrawableButton::textColourOnId, GroupComponent::textColourId,
                        DirectoryContentsDisplayComponent::textColourId, Label::textWhenEditingColourId,
                        0x1005001 /* black note */, 0x1005005 /* text label */, 0x1004001 /* up-down arrow */,
                        CodeEditorComponent::defaultTextColourId, KeyMappingEditorComponent::textColourId,
                        FileChooserDialogBox::titleTextColourId } },
        { 0xffaaaaaa, { TextEditor::highlightColourId, Slider::textBoxHighlightColourId, DirectoryContentsDisplayComponent::highlightColourId,
                        CodeEditorComponent::highlightColourId } },
        { 0x00000000, { TextEditor::outlineColourId, TextEditor::focusedOutlineColourId, Label::backgroundColourId, Label::outlineColourId,
                        ScrollBar::backgroundColourId, TreeView::backgroundColourId, Slider::backgroundColourId,
                        TabbedComponent::backgroundColourId, DrawableButton::backgroundColourId, KeyMappingEditorComponent::backgroundColourId } },
        { 0x38000000, { TextEditor::shadowColourId } },
        { 0x4c000000, { TreeView::linesColourId, TooltipWindow::outlineColourId, Toolbar::separatorColourId } },
        { 0x80ff0000, { TreeView::dragAndDropIndicatorColourId } },
        { 0xff151515, { PopupMenu::backgroundColourId } },
        { 0x66ffffff, { PopupMenu::headerTextColourId } },
        { 0xff323232, { PopupMenu::highlightedBackgroundColourId } },
        { 0xffbbbbff, { ComboBox::buttonColourId } },
        { 0xb2808080, { ComboBox::outlineColourId, TextPropertyComponent::outlineColourId, ListBox::outlineColourId, Slider::textBoxOutlineColourId } },
        { 0x99000000, { ComboBox::arrowColourId } },
        { 0x7fffffff, { Slider::trackColourId } },
        { 0x7f0000ff, { Slider::rotarySliderFillColourId } },
        { 0x66000000, { Slider::rotarySliderOutlineColourId, GroupComponent::outlineColourId, 0x1005002 /* key separator */ } },
        { 0xff777777, { ResizableWindow::backgroundColourId, TabbedComponent::outlineColourId } },
        { 0xffededed, { AlertWindow::backgroundColourId } },
        { 0xff666666, { AlertWindow::outlineColourId } },
        { 0xffeeeeee, { ProgressBar::backgroundColourId } },
        { 0xffaaaaee, { ProgressBar::foregroundColourId } },
        { 0x80000000, { TabbedButtonBar::tabOutlineColourId } },
        { 0x90000000, { TabbedButtonBar::frontOutlineColourId } },
        { 0xfff6f8f9, { Toolbar::backgroundColourId } },
        { 0x4c0000ff, { Toolbar::buttonMouseOverBackgroundColourId } },
        { 0x800000ff, { Toolbar::buttonMouseDownBackgroundColourId } },
        { 0xffff0000, { Toolbar::editingModeOutlineColourId } },
        { 0xaabbbbff, { DrawableButton::backgroundOnColourId } },
        { 0xcc1111ee, { HyperlinkButton::textColourId } },
        { 0xeeeeeebb, { BubbleComponent::backgroundColourId } },
        { 0x77000000, { BubbleComponent::outlineColourId } },
        { 0x66dddddd, { 0x1000440 /* lasso fill */ } },
        { 0x99111111, { 0x1000441 /* lasso outline */ } },
        { 0x80ffff00, { 0x1005003 /* mouse-over key */ } },
        { 0xffb6b600, { 0x1005004 /* key down */ } },
        { 0xffd3d3d3, { 0x1004000 /* up-down button background */ } },
        { 0x44999999, { CodeEditorComponent::lineNumberBackgroundId } },
        { 0x44000000, { CodeEditorComponent::lineNumberTextId } },
        { 0xffe5e5e5, { ColourSelector::backgroundColourId } },
    };

    // Ids the design leaves alone: they keep LookAndFeel_V4's colours.
    const int idsLeftAlone[] = {
        ToggleButton::tickColourId, ToggleButton::tickDisabledColourId, ComboBox::focusedOutlineColourId,
        TreeView::selectedItemBackgroundColourId, ScrollBar::trackColourId, PropertyComponent::backgroundColourId,
        SidePanel::backgroundColour,
    };

    // make builds a new look on each call, so no test sees colours changed by another.
    struct LookCase
    {
        const char* name;
        std::function<std::unique_ptr<ScalableLookAndFeel>()> make;
    };

    // GoogleTest finds this overload through argument-dependent lookup in the same namespace and
    // prints only the name wherever a parameter appears in output.
    void PrintTo (const LookCase& lookCase, std::ostream* os)
    {
        *os << lookCase.name;
    }

    // Wraps make_unique for the given type in a factory returning the ScalableLookAndFeel base, so
    // Look must derive from it.
    template <typename Look>
    LookCase lookCase (const char* name)
    {
        return { name, [] { return std::make_unique<Look>(); } };
    }

    // Each entry becomes one parameter of the suite. Its name also becomes the generated test's
    // suffix, so it must stay a unique identifier made of letters, digits and underscores.
    const LookCase looks[] = {
        lookCase<LookAndFeelCustom> ("LookAndFeelCustom"),
        lookCase<LookAndFeelSmallSlider> ("LookAndFeelSmallSlider"),
        lookCase<LookAndFeelChickenHead> ("LookAndFeelChickenHead"),
        lookCase<LookAndFeelBigButton> ("LookAndFeelBigButton"),
        lookCase<LookAndFeelBrightButton> ("LookAndFeelBrightButton"),
        lookCase<LookAndFeelGreyButton> ("LookAndFeelGreyButton"),
        lookCase<LookAndFeelRedLabel> ("LookAndFeelRedLabel"),
        lookCase<LookAndFeelNakedButton> ("LookAndFeelNakedButton"),
    };
}

// Empty fixture; every test gets its state from GetParam.
class ControlLookColours : public ::testing::TestWithParam<LookCase>
{
};

// Every listing is counted and every id is also put in a set. Both totals must be 98, so an id
// that appears twice, in one group or in two, leaves the set short and fails.
TEST_P (ControlLookColours, EveryDesignColourIsSetOnce)
{
    const auto look = GetParam().make();
    std::set<int> ids;
    size_t count = 0;

    for (const auto& group : designColours)
        for (const auto id : group.ids)
        {
            ++count;
            ids.insert (id);
            // On a mismatch the message names the look and shows the id and the expected colour in
            // hex, with the colour cast to int for toHexString.
            EXPECT_EQ (look->findColour (id).getARGB(), group.argb)
                << GetParam().name << ": id 0x" << String::toHexString (id) << " expected 0x" << String::toHexString ((int) group.argb);
        }

    EXPECT_EQ (count, 98u);
    EXPECT_EQ (ids.size(), 98u) << "no id twice";
}

TEST_P (ControlLookColours, OtherIdsKeepTheV4Colours)
{
    const auto look = GetParam().make();
    // A default LookAndFeel_V4 is the reference, so the expected values are whatever that class
    // gives.
    LookAndFeel_V4 v4;

    // Compares the full ARGB value from the look and from the reference for each id the design
    // leaves alone.
    for (const auto id : idsLeftAlone)
        EXPECT_EQ (look->findColour (id).getARGB(), v4.findColour (id).getARGB()) << GetParam().name << ": id 0x" << String::toHexString (id);
}

TEST_P (ControlLookColours, StartsAtScaleOne)
{
    // scale is read straight after construction, before anything could change it.
    EXPECT_EQ (GetParam().make()->scale, 1.0f);
}

// The generator names each instance after its look, so a failure reads as, for example,
// Looks/ControlLookColours.StartsAtScaleOne/LookAndFeelCustom rather than by index.
INSTANTIATE_TEST_SUITE_P (Looks, ControlLookColours, ::testing::ValuesIn (looks),
                          [] (const auto& info) { return std::string (info.param.name); });
