/*
 * Holds constexpr tables of colour id and ARGB pairs, which apply writes onto a look-and-feel with
 * setColour one entry at a time in array order. The two base tables, toolbar and overlay, set many
 * ids each. The smaller change tables name only the ids they alter, and each setColour replaces
 * whatever value an id held, so a change table only works when applied after its base table. Ids
 * from components outside the link are given as raw numbers in ExtraIds, so the tables need no
 * headers for them. Every table is an inline constexpr array, one shared definition for all
 * including files.
 */
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>

/**
    The colour tables our looks write over LookAndFeel_V4's defaults in their constructors: one
    full table for the dark toolbar family and one for the light overlay family, plus the few
    ids each variant changes on top of them. Ids a table does not name keep their V4 colour.
*/
namespace LookColourTables
{
    // One colour assignment: a plain aggregate of two integers, so whole tables can be constexpr
    // and need no juce::Colour objects until apply converts each argb. Braced entries such as {
    // TextButton::buttonColourId, 0xff666666 } fill colourId, then argb. JUCE's unscoped ColourIds
    // enums convert to int implicitly, which lets JUCE ids and ExtraIds share this field.
    struct Entry
    {
        // The id handed to LookAndFeel::setColour. Nothing checks it against real ids, so any int
        // is accepted. If a table named an id twice, its later entry would overwrite the earlier
        // one, because apply walks the array front to back.
        int colourId;
        // Packed as 0xAARRGGBB for juce::Colour's uint32 constructor, with alpha in the top byte.
        // 0xff666666 is an opaque grey, and 0x99000000 is black at alpha 0x99, which is 153 of 255
        // or about 60 percent. 0x00000000 is fully transparent, so it hides an outline or
        // background instead of falling back to the V4 colour.
        juce::uint32 argb;
    };

    /** Ids of components from modules the framework does not link (the MIDI keyboards live in
        juce_audio_utils, the lasso is a template). The values are JUCE 7's: its keyboard moved the
        scroll-button colours to KeyboardComponentBase, so those two ids are no longer in the
        MidiKeyboardComponent block. */
    namespace ExtraIds
    {
        // An unnamed, unscoped enum, so each value is a plain int constant usable inside Entry's
        // braces and in constexpr tables. The numbers must equal the ids that the keyboard and
        // lasso classes look up. setColour takes any int, so a wrong number raises no error and
        // only stores a colour under an id that nothing reads.
        enum
        {
            // Fill and outline are consecutive ids. Both base tables give them the same
            // translucent values, 0x66dddddd and 0x99111111, so the lasso looks alike in either
            // family.
            lassoFill = 0x1000440,
            lassoOutline = 0x1000441,
            // The scroll-button pair sits in its own block below the note ids. Both base tables
            // give the button background an opaque light grey and the arrow opaque black.
            keyboardUpDownButtonBackground = 0x1004000, // KeyboardComponentBase::upDownButtonBackgroundColourId
            keyboardUpDownButtonArrow = 0x1004001,      // KeyboardComponentBase::upDownButtonArrowColourId
            // The note ids run consecutively from here through keyboardTextLabel. Both base tables
            // make white notes opaque white and black notes and the text label opaque black.
            keyboardWhiteNote = 0x1005000,
            keyboardBlackNote = 0x1005001,
            keyboardKeySeparatorLine = 0x1005002,
            // Both base tables give the mouse-over overlay alpha 0x80, about half, and the
            // key-down overlay full alpha 0xff.
            keyboardMouseOverKeyOverlay = 0x1005003,
            keyboardKeyDownOverlay = 0x1005004,
            keyboardTextLabel = 0x1005005
        };
    }

    /** Sets every pair of the table on the look. */
    template <size_t size>
    void apply (juce::LookAndFeel& look, const std::array<Entry, size>& table)
    {
        // Each entry becomes a juce::Colour stored on the look, so tables applied one after
        // another layer up and the last write to an id wins. For example, overlay followed by
        // textFieldChanges turns Slider::trackColourId from transparent 0x00ffffff into
        // 0x7fffffff. Likewise, textFieldChanges followed by bubbleChangesAfterTextFields turns
        // TextEditor::textColourId from 0xff111111 into 0xff000000, while the reverse order would
        // leave 0xff111111. A colour that a component sets on itself still takes precedence over
        // these look-level values.
        for (const auto& entry : table)
            look.setColour (entry.colourId, juce::Colour (entry.argb));
    }

    using namespace juce;

    /** The toolbar, its preset list and tooltips: dark grey faces, white text. */
    inline constexpr std::array<Entry, 98> toolbar { {
        { TextButton::buttonOnColourId, 0xffffffff },
        { TextButton::textColourOnId, 0xffffffff },
        { TextButton::textColourOffId, 0xffffffff },
        { ToggleButton::textColourId, 0xffffffff },
        { TextEditor::backgroundColourId, 0xffffffff },
        { TextEditor::highlightedTextColourId, 0xffffffff },
        { Label::textColourId, 0xffffffff },
        { ScrollBar::thumbColourId, 0xffffffff },
        { PopupMenu::textColourId, 0xffffffff },
        { PopupMenu::highlightedTextColourId, 0xffffffff },
        { ComboBox::textColourId, 0xffffffff },
        { TextPropertyComponent::backgroundColourId, 0xffffffff },
        { ListBox::backgroundColourId, 0xffffffff },
        { Slider::textBoxBackgroundColourId, 0xffffffff },
        { TooltipWindow::backgroundColourId, 0xffffffff },
        { ExtraIds::keyboardWhiteNote, 0xffffffff },
        { CodeEditorComponent::backgroundColourId, 0xffffffff },
        { ColourSelector::labelTextColourId, 0xffffffff },
        { FileSearchPathListComponent::backgroundColourId, 0xffffffff },

        { TextEditor::textColourId, 0xff000000 },
        { TextEditor::highlightColourId, 0xff000000 },
        { CaretComponent::caretColourId, 0xff000000 },
        { ComboBox::backgroundColourId, 0xff000000 },
        { TextPropertyComponent::textColourId, 0xff000000 },
        { ListBox::textColourId, 0xff000000 },
        { Slider::textBoxTextColourId, 0xff000000 },
        { Slider::textBoxHighlightColourId, 0xff000000 },
        { AlertWindow::textColourId, 0xff000000 },
        { TooltipWindow::textColourId, 0xff000000 },
        { Toolbar::labelTextColourId, 0xff000000 },
        { DrawableButton::textColourId, 0xff000000 },
        { DrawableButton::textColourOnId, 0xff000000 },
        { GroupComponent::textColourId, 0xff000000 },
        { DirectoryContentsDisplayComponent::highlightColourId, 0xff000000 },
        { DirectoryContentsDisplayComponent::textColourId, 0xff000000 },
        { Label::textWhenEditingColourId, 0xff000000 },
        { ExtraIds::keyboardBlackNote, 0xff000000 },
        { ExtraIds::keyboardTextLabel, 0xff000000 },
        { ExtraIds::keyboardUpDownButtonArrow, 0xff000000 },
        { CodeEditorComponent::highlightColourId, 0xff000000 },
        { CodeEditorComponent::defaultTextColourId, 0xff000000 },
        { KeyMappingEditorComponent::textColourId, 0xff000000 },
        { FileChooserDialogBox::titleTextColourId, 0xff000000 },

        { TextEditor::outlineColourId, 0x00000000 },
        { Label::backgroundColourId, 0x00000000 },
        { Label::outlineColourId, 0x00000000 },
        { ScrollBar::backgroundColourId, 0x00000000 },
        { TreeView::backgroundColourId, 0x00000000 },
        { Slider::backgroundColourId, 0x00000000 },
        { TabbedComponent::backgroundColourId, 0x00000000 },
        { DrawableButton::backgroundColourId, 0x00000000 },
        { KeyMappingEditorComponent::backgroundColourId, 0x00000000 },

        { TextButton::buttonColourId, 0xff666666 },
        { TextEditor::focusedOutlineColourId, 0xff666666 },
        { Slider::thumbColourId, 0xff666666 },
        { AlertWindow::outlineColourId, 0xff666666 },

        { PopupMenu::backgroundColourId, 0xff323232 },
        { PopupMenu::highlightedBackgroundColourId, 0x99222222 },
        { PopupMenu::headerTextColourId, 0x66ffffff },
        { TreeView::linesColourId, 0x4c000000 },
        { TooltipWindow::outlineColourId, 0x4c000000 },
        { ComboBox::outlineColourId, 0x99808080 },
        { TextPropertyComponent::outlineColourId, 0x99808080 },
        { ListBox::outlineColourId, 0x99808080 },
        { Slider::textBoxOutlineColourId, 0x99808080 },
        { ComboBox::arrowColourId, 0x99000000 },
        { ComboBox::buttonColourId, 0xffbbbbff },
        { TextEditor::shadowColourId, 0x38000000 },
        { Toolbar::separatorColourId, 0x20000000 },
        { Slider::rotarySliderOutlineColourId, 0x66000000 },
        { GroupComponent::outlineColourId, 0x66000000 },
        { ExtraIds::keyboardKeySeparatorLine, 0x66000000 },
        { Slider::trackColourId, 0x7fffffff },
        { Slider::rotarySliderFillColourId, 0x7f0000ff },
        { ResizableWindow::backgroundColourId, 0xff777777 },
        { TabbedComponent::outlineColourId, 0xff777777 },
        { AlertWindow::backgroundColourId, 0xffededed },
        { ProgressBar::backgroundColourId, 0xffeeeeee },
        { ProgressBar::foregroundColourId, 0xffaaaaee },
        { TabbedButtonBar::tabOutlineColourId, 0x80000000 },
        { TabbedButtonBar::frontOutlineColourId, 0x90000000 },
        { Toolbar::backgroundColourId, 0xfff6f8f9 },
        { Toolbar::buttonMouseOverBackgroundColourId, 0x4c0000ff },
        { Toolbar::buttonMouseDownBackgroundColourId, 0x800000ff },
        { Toolbar::editingModeOutlineColourId, 0xffff0000 },
        { TreeView::dragAndDropIndicatorColourId, 0x80ff0000 },
        { DrawableButton::backgroundOnColourId, 0xaabbbbff },
        { HyperlinkButton::textColourId, 0xcc1111ee },
        { BubbleComponent::backgroundColourId, 0xeeeeeebb },
        { BubbleComponent::outlineColourId, 0x77000000 },
        { ExtraIds::lassoFill, 0x66dddddd },
        { ExtraIds::lassoOutline, 0x99111111 },
        { ExtraIds::keyboardMouseOverKeyOverlay, 0x80ffff00 },
        { ExtraIds::keyboardKeyDownOverlay, 0xffb6b600 },
        { ExtraIds::keyboardUpDownButtonBackground, 0xffd3d3d3 },
        { CodeEditorComponent::lineNumberBackgroundId, 0x44999999 },
        { CodeEditorComponent::lineNumberTextId, 0x44000000 },
        { ColourSelector::backgroundColourId, 0xffe5e5e5 },
    } };

    /** The light right-click menus: the toolbar table with white rows and black text. */
    inline constexpr std::array<Entry, 19> contextMenuChanges { {
        { PopupMenu::backgroundColourId, 0xffffffff },
        { PopupMenu::textColourId, 0xff000000 },
        { PopupMenu::headerTextColourId, 0xff000000 },
        { PopupMenu::highlightedTextColourId, 0xff000000 },
        { PopupMenu::highlightedBackgroundColourId, 0xffe0e0e0 },
        { TextButton::buttonColourId, 0xffffffff },
        { TextEditor::backgroundColourId, 0xffe0e0e0 },
        { TextEditor::highlightColourId, 0xffaaaaaa },
        { TextEditor::highlightedTextColourId, 0xff000000 },
        { TextEditor::focusedOutlineColourId, 0x00000000 },
        { ComboBox::outlineColourId, 0xb2808080 },
        { TextPropertyComponent::outlineColourId, 0xb2808080 },
        { ListBox::outlineColourId, 0xb2808080 },
        { Slider::thumbColourId, 0xffffffff },
        { Slider::textBoxHighlightColourId, 0xffaaaaaa },
        { Slider::textBoxOutlineColourId, 0xb2808080 },
        { Toolbar::separatorColourId, 0x4c000000 },
        { DirectoryContentsDisplayComponent::highlightColourId, 0xffaaaaaa },
        { CodeEditorComponent::highlightColourId, 0xffaaaaaa },
    } };

    /** The overlays' flat buttons and labels: the toolbar table with black text. */
    inline constexpr std::array<Entry, 7> overlayButtonChanges { {
        { TextButton::buttonColourId, 0xffffffff },
        { ToggleButton::textColourId, 0xff000000 },
        { TextEditor::focusedOutlineColourId, 0xffffffff },
        { Label::textColourId, 0xff000000 },
        { PopupMenu::backgroundColourId, 0xff383838 },
        { Slider::thumbColourId, 0xffffffff },
        { Toolbar::separatorColourId, 0x4c000000 },
    } };

    /** Dialogs and everything drawn with the default look: light grey boxes, black text. */
    inline constexpr std::array<Entry, 98> overlay { {
        { TextButton::buttonColourId, 0xff111111 },
        { TextButton::buttonOnColourId, 0xff111111 },
        { TextButton::textColourOnId, 0xff111111 },
        { TextButton::textColourOffId, 0xff111111 },
        { AlertWindow::textColourId, 0xff111111 },

        { ToggleButton::textColourId, 0xff000000 },
        { TextEditor::highlightedTextColourId, 0xff000000 },
        { CaretComponent::caretColourId, 0xff000000 },
        { Label::textColourId, 0xff000000 },
        { ComboBox::backgroundColourId, 0xff000000 },
        { TextPropertyComponent::textColourId, 0xff000000 },
        { ListBox::textColourId, 0xff000000 },
        { Slider::textBoxTextColourId, 0xff000000 },
        { TooltipWindow::textColourId, 0xff000000 },
        { Toolbar::labelTextColourId, 0xff000000 },
        { DrawableButton::textColourId, 0xff000000 },
        { DrawableButton::textColourOnId, 0xff000000 },
        { GroupComponent::textColourId, 0xff000000 },
        { DirectoryContentsDisplayComponent::textColourId, 0xff000000 },
        { Label::textWhenEditingColourId, 0xff000000 },
        { ExtraIds::keyboardBlackNote, 0xff000000 },
        { ExtraIds::keyboardTextLabel, 0xff000000 },
        { ExtraIds::keyboardUpDownButtonArrow, 0xff000000 },
        { CodeEditorComponent::defaultTextColourId, 0xff000000 },
        { KeyMappingEditorComponent::textColourId, 0xff000000 },
        { FileChooserDialogBox::titleTextColourId, 0xff000000 },

        { TextEditor::backgroundColourId, 0xfff2f2f2 },
        { TextEditor::textColourId, 0xff222222 },
        { TextEditor::highlightColourId, 0x20000000 },
        { DirectoryContentsDisplayComponent::highlightColourId, 0x20000000 },
        { CodeEditorComponent::highlightColourId, 0x20000000 },

        { TextEditor::outlineColourId, 0x00000000 },
        { TextEditor::focusedOutlineColourId, 0x00000000 },
        { Label::backgroundColourId, 0x00000000 },
        { Label::outlineColourId, 0x00000000 },
        { ScrollBar::backgroundColourId, 0x00000000 },
        { TreeView::backgroundColourId, 0x00000000 },
        { ComboBox::outlineColourId, 0x00000000 },
        { TextPropertyComponent::outlineColourId, 0x00000000 },
        { ListBox::outlineColourId, 0x00000000 },
        { Slider::backgroundColourId, 0x00000000 },
        { Slider::thumbColourId, 0x00000000 },
        { Slider::rotarySliderOutlineColourId, 0x00000000 },
        { Slider::textBoxHighlightColourId, 0x00000000 },
        { Slider::textBoxOutlineColourId, 0x00000000 },
        { TabbedComponent::backgroundColourId, 0x00000000 },
        { DrawableButton::backgroundColourId, 0x00000000 },
        { KeyMappingEditorComponent::backgroundColourId, 0x00000000 },

        { TextEditor::shadowColourId, 0x30000000 },
        { ScrollBar::thumbColourId, 0xaa222222 },
        { TreeView::linesColourId, 0x4c000000 },
        { TooltipWindow::outlineColourId, 0x4c000000 },
        { Toolbar::separatorColourId, 0x4c000000 },
        { TreeView::dragAndDropIndicatorColourId, 0x80ff0000 },
        { PopupMenu::backgroundColourId, 0xff383838 },

        { PopupMenu::textColourId, 0xffffffff },
        { PopupMenu::highlightedTextColourId, 0xffffffff },
        { ComboBox::textColourId, 0xffffffff },
        { TextPropertyComponent::backgroundColourId, 0xffffffff },
        { ListBox::backgroundColourId, 0xffffffff },
        { Slider::textBoxBackgroundColourId, 0xffffffff },
        { AlertWindow::outlineColourId, 0xffffffff },
        { TooltipWindow::backgroundColourId, 0xffffffff },
        { ExtraIds::keyboardWhiteNote, 0xffffffff },
        { CodeEditorComponent::backgroundColourId, 0xffffffff },
        { ColourSelector::labelTextColourId, 0xffffffff },
        { FileSearchPathListComponent::backgroundColourId, 0xffffffff },

        { PopupMenu::headerTextColourId, 0x66ffffff },
        { PopupMenu::highlightedBackgroundColourId, 0x99222222 },
        { ComboBox::buttonColourId, 0xffbbbbff },
        { ComboBox::arrowColourId, 0x99000000 },
        { Slider::trackColourId, 0x00ffffff },
        { Slider::rotarySliderFillColourId, 0x7f0000ff },
        { ResizableWindow::backgroundColourId, 0xff777777 },
        { TabbedComponent::outlineColourId, 0xff777777 },
        { AlertWindow::backgroundColourId, 0xffededed },
        { ProgressBar::backgroundColourId, 0xffeeeeee },
        { ProgressBar::foregroundColourId, 0xffaaaaee },
        { TabbedButtonBar::tabOutlineColourId, 0x80000000 },
        { TabbedButtonBar::frontOutlineColourId, 0x90000000 },
        { Toolbar::backgroundColourId, 0xfff6f8f9 },
        { Toolbar::buttonMouseOverBackgroundColourId, 0x4c0000ff },
        { Toolbar::buttonMouseDownBackgroundColourId, 0x800000ff },
        { Toolbar::editingModeOutlineColourId, 0xffff0000 },
        { DrawableButton::backgroundOnColourId, 0xaabbbbff },
        { HyperlinkButton::textColourId, 0xcc1111ee },
        { GroupComponent::outlineColourId, 0x66000000 },
        { ExtraIds::keyboardKeySeparatorLine, 0x66000000 },
        { BubbleComponent::backgroundColourId, 0xeeeeeebb },
        { BubbleComponent::outlineColourId, 0x77000000 },
        { ExtraIds::lassoFill, 0x66dddddd },
        { ExtraIds::lassoOutline, 0x99111111 },
        { ExtraIds::keyboardMouseOverKeyOverlay, 0x80ffff00 },
        { ExtraIds::keyboardKeyDownOverlay, 0xffb6b600 },
        { ExtraIds::keyboardUpDownButtonBackground, 0xffd3d3d3 },
        { CodeEditorComponent::lineNumberBackgroundId, 0x44999999 },
        { CodeEditorComponent::lineNumberTextId, 0x44000000 },
        { ColourSelector::backgroundColourId, 0xffe5e5e5 },
    } };

    /** What the framed text fields of dialogs and the check boxes of the settings dialog change
        on the overlay table: white buttons, a darker field, near-black text. */
    inline constexpr std::array<Entry, 14> textFieldChanges { {
        { TextButton::buttonColourId, 0xffffffff },
        { TextButton::buttonOnColourId, 0xffffffff },
        { TextEditor::backgroundColourId, 0xffe3e3e3 },
        { TextEditor::textColourId, 0xff111111 },
        { TextEditor::highlightedTextColourId, 0xff111111 },
        { TextEditor::shadowColourId, 0x50000000 },
        { CaretComponent::caretColourId, 0xff111111 },
        { Label::textColourId, 0xff111111 },
        { Slider::thumbColourId, 0xffffffff },
        { Slider::trackColourId, 0x7fffffff },
        { Slider::rotarySliderOutlineColourId, 0x66000000 },
        { Slider::textBoxHighlightColourId, 0x20000000 },
        { AlertWindow::textColourId, 0xff000000 },
        { AlertWindow::outlineColourId, 0xff666666 },
    } };

    /** The help bubble: the text fields' changes (applied first), with its editor text and its
        labels kept black. */
    inline constexpr std::array<Entry, 2> bubbleChangesAfterTextFields { {
        { TextEditor::textColourId, 0xff000000 },
        { Label::textColourId, 0xff000000 },
    } };
}
