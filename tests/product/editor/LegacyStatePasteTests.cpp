// Pasting the older compressor's state text into this product's editor: the product converts it
// and the editor base applies the result like any pasted state.

#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/processor/ConfigTestProfile.h"
#include "product/editor/VnlKavorXqAudioProcessorEditor.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"
#include "support/HostEditor.h"

#include <gtest/gtest.h>

namespace
{
    juce::String textOf (ParamHub& hub, const juce::String& id)
    {
        for (int i = 0; i < hub.getParameterCount(); ++i)
            if (hub.getParameter (i)->getId() == id)
                return hub.getParameterText (i, hub.getValue (i));

        ADD_FAILURE() << "no parameter " << id;
        return {};
    }

    juce::StringArray allTexts (ParamHub& hub)
    {
        juce::StringArray texts;

        for (int i = 0; i < hub.getParameterCount(); ++i)
            texts.add (hub.getParameterText (i, hub.getValue (i)));

        return texts;
    }
}

TEST (LegacyStatePaste, OlderStateTextArrivesAsThisProductsSettings)
{
    ConfigTestProfile profile;
    VnlKavorXqAudioProcessor processor;
    HostEditor opened (processor);
    auto& editor = dynamic_cast<VantrelLabsEditor&> (*opened);
    auto& hub = processor.getHub();

    // Mode 0.35 is row 3 of the mode table: attack shape 0.30, dual stage on, 280 ms secondary attack.
    juce::SystemClipboard::copyTextToClipboard ("<?xml version=\"1.0\"?>\n"
                                                "<VNLKavorok Threshold=\"-20.0 dB\" DualStage=\"Off\" CompressorMode=\"0.35\"></VNLKavorok>");
    editor.pasteStateFromClipboard();

    EXPECT_EQ (textOf (hub, "Threshold").getDoubleValue(), -20.0);
    EXPECT_EQ (textOf (hub, "AttackMode").getDoubleValue(), 0.3);
    EXPECT_EQ (textOf (hub, "DualStage"), textOf (hub, "StereoLink")) << "both On: the mode's value wins";
    EXPECT_NEAR (textOf (hub, "SecondaryAttack").getDoubleValue(), 280.0, 0.5);

    // Older text that cannot be converted, and older text of another kind: nothing changes.
    const auto before = allTexts (hub);

    for (const auto* text : { "<VNLKavorok Threshold=\"-30.0 dB\" CompressorMode=\"nan\"/>",
                              "<VNLKavorok Threshold=\"-30.0 dB\"/>",
                              "<VNLKavorok Threshold=\"-30.0 dB\" CompressorMode=\"0.5\"><x/></VNLKavorok>" })
    {
        juce::SystemClipboard::copyTextToClipboard (text);
        editor.pasteStateFromClipboard();
        EXPECT_EQ (allTexts (hub), before) << text;
    }
}
