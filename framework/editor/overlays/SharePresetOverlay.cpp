/*
 * Implements the share dialog. The code field shows the state text, with an optional preset name
 * attribute inserted after the tag word. The name field rebuilds that code on every edit, and the
 * two buttons hand the current stateText to the clipboard or to a mailto link. Each name edit
 * stores the rebuilt code back in stateText so that copy and mail carry the name. For that reason
 * buildShareCode first drops any name attribute already in the state before inserting the new one.
 */
#include "framework/editor/overlays/SharePresetOverlay.h"

#include "framework/editor/PastedStateText.h"
#include "framework/editor/UrlLauncher.h"
#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

namespace
{
    constexpr juce::uint32 textColour = 0xff000000u;
    constexpr juce::uint32 hintColour = 0xff808080u;

    // This is the blank, attribute word and opening quote exactly as inserted after the tag word;
    // finding it in a state marks a name added by an earlier call.
    const juce::String nameMarker = juce::String (" ") + PastedStateText::presetNameAttribute + "=\"";
}

SharePresetOverlay::SharePresetOverlay (const juce::String& titleText)
    : WindowOverlay (titleText)
{
    copyButton.setLookAndFeel (&overlayLook);
    mailButton.setLookAndFeel (&overlayLook);
    copyButton.addListener (this);
    mailButton.addListener (this);
    addAndMakeVisible (copyButton);
    addAndMakeVisible (mailButton);

    codeEditor.setLookAndFeel (&codeLook);
    codeEditor.setMultiLine (true, true);
    codeEditor.setReadOnly (true);
    codeEditor.setSelectAllWhenFocused (true);
    addAndMakeVisible (codeEditor);

    nameEditor.setLookAndFeel (&overlayLook);
    nameEditor.setInputRestrictions (BetterTextEditor::maxNameLength, BetterTextEditor::nameCharacters);
    nameEditor.setWantsKeyboardFocus (true);
    nameEditor.setTextToShowWhenEmpty ("Preset Name (optional)", juce::Colour (hintColour));
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

    applySize();
}

SharePresetOverlay::~SharePresetOverlay()
{
    nameEditor.removeListener (this);
}

void SharePresetOverlay::setStateText (const juce::String& text)
{
    stateText = text;
    // The code is built before the name field is cleared. Clearing without a change message keeps
    // textEditorTextChanged from rebuilding it.
    codeEditor.setText (buildShareCode(), true);
    nameEditor.setText ({}, false);
}

juce::String SharePresetOverlay::buildShareCode() const
{
    return buildShareCode (stateText, nameEditor.getText());
}

juce::String SharePresetOverlay::buildShareCode (const juce::String& state, const juce::String& presetName)
{
    const auto firstBlank = state.indexOfChar (' ');
    // The head is everything before the first blank; with no blank the head is empty and rest is
    // the whole state. For state <T a="1"/> and name Pad: head is "<T", rest is " a="1"/>", and
    // the result is "<T", then the marker, Pad and a closing quote, then " a="1"/>".
    const auto head = firstBlank < 0 ? juce::String() : state.substring (0, firstBlank);
    auto rest = state.substring (head.length());

    // A name put first by an earlier call is dropped: its attribute ends at the second quote.
    if (state.contains (nameMarker))
    {
        // The first two quotes of the state are taken as the name's quotes. Rebuilding the result
        // above with the name Bass cuts at the quote after Pad, so rest is again " a="1"/>" and
        // only Bass is inserted.
        const auto q1 = state.indexOfChar ('"');
        const auto q2 = state.indexOfChar (q1 + 1, '"');
        rest = q2 < 0 ? state : state.substring (q2 + 1);
    }

    // An empty name returns the state without any name attribute, which also removes a name added
    // earlier.
    if (presetName.isEmpty())
        return head + rest;

    return head + nameMarker + presetName + "\"" + rest;
}

juce::URL SharePresetOverlay::makeMailUrl (const juce::String& productName, const juce::String& code)
{
    const juce::String body = "This e-mail contains a " + productName
                              + " Preset. To load it, just copy and paste the code below into a " + productName
                              + " instance.\n\n-------- copy code below this line --------\n\n" + code
                              + "\n\n-------- copy code above this line --------\n\n\n";

    // Every character but letters, digits and - _ . ~ is percent-escaped, round brackets too (which
    // JUCE's withParameter leaves as they are): the launcher opens only plain addresses.
    const auto escaped = [] (const juce::String& text) { return juce::URL::addEscapeChars (text, true, false); };

    return juce::URL::createWithoutParsing ("mailto:?subject=" + escaped (productName + " Preset")
                                            + "&body=" + escaped (body));
}

void SharePresetOverlay::applySize()
{
    // At scale 1.25, 440.5 x 1.25 = 550.625, which truncates to a width of 550.
    setSize ((int) (440.5f * scale), (int) (370.5f * scale));
}

void SharePresetOverlay::setScale (float s)
{
    WindowOverlay::setScale (s);
    overlayLook.scale = s;
    applySize();
}

void SharePresetOverlay::resized()
{
    WindowOverlay::resized();

    const auto s = scale;
    const auto W = getWidth();
    const auto H = getHeight();
    const auto px = [s] (float length) { return (int) (length * s); };

    codeEditor.setScrollBarThickness (px (8.5f));
    codeLook.scale = s;

    // The code is filled in before the dialog takes the editor's scale: the text already there
    // follows the scale too. The name field draws like the other dialogs' name fields.
    const auto* fonts = SharedFonts::getInstance();
    codeEditor.setFont (fonts->getRegularFont (13.0f * s));
    codeEditor.applyFontToAllText (fonts->getRegularFont (13.0f * s));
    nameEditor.setFont (fonts->getRegularFont (14.0f * s));
    nameEditor.applyFontToAllText (fonts->getRegularFont (14.0f * s));

    nameEditor.setBounds (px (15.5f), px (75.5f), W - px (30.5f), px (20.5f));

    // The two buttons are equal in width, with 15-pixel gaps at both edges and between them. At
    // scale 1.0, W is 440 and px (45.5) is 45, so each button is 197 wide, with the copy button at
    // x 15 and the mail button at x 227.
    const auto buttonWidth = (W - px (45.5f)) / 2;
    copyButton.setBounds (px (15.5f), H - px (41.5f), buttonWidth, px (26.5f));
    mailButton.setBounds (copyButton.getX() + buttonWidth + px (15.5f), H - px (41.5f), buttonWidth, px (26.5f));
    codeEditor.setBounds (px (12.5f), px (104.5f), W - px (24.5f), px (215.5f));
}

void SharePresetOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);

    const auto s = scale;
    const auto px = [s] (float length) { return (int) (length * s); };
    const auto wrapWidth = getWidth() - px (30.5f);

    drawShadowedLabel (g, "Copy & paste the following code to share or recall the current plug-in state.",
                       px (15.5f), contentY + px (30.5f), wrapWidth, textColour);
    drawShadowedLabel (g, "Optional: By specifying a preset name, this code will automatically try to create a "
                          "user preset (when pasted).",
                       px (15.5f), contentY + px (49.5f), wrapWidth, textColour);
}

void SharePresetOverlay::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != &nameEditor)
        return;

    // Storing the rebuilt code in stateText is what lets the copy and mail buttons include the
    // name. On the next edit, the rebuild replaces this name rather than adding a second one.
    stateText = buildShareCode();
    codeEditor.setText (buildShareCode(), true);
}

void SharePresetOverlay::buttonClicked (juce::Button* button)
{
    if (button == &copyButton)
    {
        // The whole code is selected as a visible sign of what was copied. The clipboard gets
        // stateText, which already holds the typed name.
        codeEditor.setHighlightedRegion ({ 0, codeEditor.getTotalNumChars() });
        juce::SystemClipboard::copyTextToClipboard (stateText);
    }
    else if (button == &mailButton)
    {
        UrlLauncher::open (makeMailUrl (VantrelLabsAudioProcessor::productName, stateText));
    }
}
