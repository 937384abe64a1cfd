// The skin's entries in the resource table: every picture the editor draws, under its name and at the size
// the editor's layout relies on, the help texts it looks up, the Russian captions and the outlines.
#include "framework/processor/EmbeddedResources.h"

#include "EmbeddedResourceData.h"
#include "OutlineData.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace
{

// One expected skin picture: its resource name and the exact pixel size it must decode to.
struct PictureCase
{
    const char* name;
    // The scaled sets are about 1.25 and 1.5 times the 100 % size, rounded (850 x 463 gives 1063 x
    // 579 and 1275 x 695), but the test compares these exact numbers, not the ratio.
    int width, height;
};

// Names and pixel sizes as the editor's looks and decorations use them.
const PictureCase pictures[] =
{
    { "background_100_png", 850, 463 },  { "background_125_png", 1063, 579 },  { "background_150_png", 1275, 695 },
    { "vu_back_on_100_png", 288, 198 },  { "vu_back_on_125_png", 360, 248 },   { "vu_back_on_150_png", 432, 297 },
    { "vu_back_off_100_png", 288, 198 }, { "vu_back_off_125_png", 360, 248 },  { "vu_back_off_150_png", 432, 297 },
    { "button_up_100_png", 56, 29 },     { "button_up_125_png", 70, 36 },      { "button_up_150_png", 84, 44 },
    { "button_down_100_png", 56, 29 },   { "button_down_125_png", 70, 36 },    { "button_down_150_png", 84, 44 },
    { "button_up_grey_100_png", 56, 29 },   { "button_up_grey_125_png", 70, 36 },   { "button_up_grey_150_png", 84, 44 },
    { "button_down_grey_100_png", 56, 29 }, { "button_down_grey_125_png", 70, 36 }, { "button_down_grey_150_png", 84, 44 },
    { "buttonBright_up_100_png", 56, 29 },   { "buttonBright_up_125_png", 70, 36 },   { "buttonBright_up_150_png", 84, 44 },
    { "buttonBright_down_100_png", 56, 29 }, { "buttonBright_down_125_png", 70, 36 }, { "buttonBright_down_150_png", 84, 44 },
    { "big_button_up_grey_100_png", 56, 49 },   { "big_button_up_grey_125_png", 70, 61 },   { "big_button_up_grey_150_png", 84, 74 },
    { "big_button_down_grey_100_png", 56, 49 }, { "big_button_down_grey_125_png", 70, 61 }, { "big_button_down_grey_150_png", 84, 74 },
    { "touch_display_background_png", 55, 21 }, { "touch_display_background_125_png", 68, 26 }, { "touch_display_background_150_png", 82, 31 },
    { "Knob_Noise_png", 800, 800 },
};

// Linear search of the name list with strcmp that returns the first matching index, or -1; it
// proves a name is listed in the table, apart from whether getNamedResource finds data for it.
int tableIndexOf (const char* name)
{
    for (int i = 0; i < EmbeddedResourceData::namedResourceListSize; ++i)
        if (std::strcmp (EmbeddedResourceData::namedResourceList[i], name) == 0)
            return i;

    // Also reached when the list is empty.
    return -1;
}

// Reads a resource as UTF-8 text of exactly its byte count, so the text needs no terminating zero;
// a missing resource gives an empty string, which the JSON and XML parsers then fail on and the
// tests' asserts report.
juce::String resourceText (const char* name)
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource (name, size);
    return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
}

//==============================================================================
TEST (SkinResources, EveryPictureIsInTheTableAndDecodesAtItsSize)
{
    // An ASSERT failure inside the loop ends the whole test at the first bad picture, while the
    // size EXPECTs report each mismatch and carry on.
    for (const auto& picture : pictures)
    {
        // Adds the picture's name to every failure message raised in this iteration.
        SCOPED_TRACE (picture.name);
        ASSERT_GE (tableIndexOf (picture.name), 0);

        int size = 0;
        const auto* data = EmbeddedResources::getNamedResource (picture.name, size);
        ASSERT_NE (data, nullptr);

        // The image format is detected from the data itself, not from the name's suffix.
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
    }
}

TEST (SkinResources, PicturesCoverTheirWholeArea)
{
    // The background and the VU faces are drawn unscaled over their whole component: a transparent
    // corner would show the black behind the editor.
    for (const auto* name : { "background_100_png", "background_150_png", "vu_back_on_125_png", "vu_back_off_100_png" })
    {
        SCOPED_TRACE (name);
        int size = 0;
        const auto* data = EmbeddedResources::getNamedResource (name, size);
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid());

        // The four points are the middles of the edges, not the corners: for an 850 x 463
        // background they are (425, 0), (425, 462), (0, 231) and (849, 231); any alpha above zero
        // passes.
        for (const auto& corner : { juce::Point<int> (image.getWidth() / 2, 0), juce::Point<int> (image.getWidth() / 2, image.getHeight() - 1),
                                    juce::Point<int> (0, image.getHeight() / 2), juce::Point<int> (image.getWidth() - 1, image.getHeight() / 2) })
            EXPECT_GT (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();
    }
}

// Each of the 41 product controls needs an entry whose title matches exactly and whose description
// has at least 40 characters.
TEST (SkinResources, ProductHelpCoversEveryControlWithItsTitle)
{
    // Titles with escaped bytes are UTF-8, which is why they are compared through fromUTF8 rather
    // than as plain char pointers.
    struct HelpCase { const char* id; const char* title; };
    const HelpCase cases[] =
    {
        { "thresholdSlider", "Threshold" },               { "widthThresholdSlider", "Width Threshold" },
        { "limiterSlider", "Limiter Threshold" },         { "makeupSlider", "Makeup Gain" },
        { "widthMakeupSlider", "Width Makeup" },          { "driveSlider", "Input Gain" },
        { "outputSlider", "Output Gain" },                { "satDriveSlider", "Saturation Drive" },
        { "kneeSlider", "Compression Knee" },             { "ratioSlider", "Compression Ratio" },
        { "vuMeterBackground", "Compression Meter" },     { "attackSlider", "Attack Time" },
        { "releaseSlider", "Release Time" },              { "secAttackSlider", "Secondary Attack Time" },
        { "secAttackMixSlider", "Secondary Attack Mix" }, { "secReleaseSlider", "Secondary Release Time" },
        { "scoopSlider", "Mid EQ" },                      { "dryMixSlider", "Dry Mix" },
        { "scHPSlider", "Sidechain Highpass Frequency" }, { "alphaSigmaSlider", "\xce\xb1 \xe2\x80\x93 \xcf\x83 (Alpha-Sigma) Weighting" },
        { "stereoLinkCrossFeedSlider", "Stereo Link Crossfeed" }, { "stereoTypeCombo", "Stereo Configuration" },
        { "scCombo", "Sidechain Input" },                 { "bypassButton", "Equal Loudness Bypass" },
        { "deltaButton", "Delta Monitoring" },            { "trimButton", "Equal Loudness Trim" },
        { "scHPButton", "Sidechain Highpass" },           { "scRotateButton", "Sidechain \xcf\x86 (SC Phase Rotator)" },
        { "scoopButton", "Mid EQ On/Off" },               { "scoopDynamicButton", "Dynamic Mode On/Off" },
        { "dualStageButton", "Dual Stage Timing" },       { "saturateButton", "Saturation On/Off" },
        { "saturateDynamicButton", "Dynamic Saturation" }, { "feedbackButton", "Feedback Compression" },
        { "relaxedButton", "Relaxed Compression" },       { "lofiButton", "LoFi Compression" },
        { "limiterButton", "Limiter On/Off" },            { "specialButton", "> Infinity Ratio" },
        { "stereoLinkButton", "Stereo Link" },            { "stereoCrossfeedButton", "Stereo Link Crossfeed" },
        { "qualityCombo", "Processing Quality" },
    };

    const auto parsed = juce::JSON::parse (resourceText ("help_json"));
    auto* help = parsed["help"].getDynamicObject();
    ASSERT_NE (help, nullptr) << "help_json does not parse into an object with a \"help\" member";
    // The property count must equal the 41 cases, so an entry for an unlisted control fails just
    // as a missing one does.
    EXPECT_EQ (help->getProperties().size(), (int) std::size (cases));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto entry = help->getProperty (c.id);
        // getProperty on an absent id yields a void var, so this assert stops before fields of a
        // missing entry are read.
        ASSERT_TRUE (entry.isObject());
        EXPECT_EQ (entry["title"].toString(), juce::String::fromUTF8 (c.title));
        // length counts characters, not bytes.
        EXPECT_GE (entry["description"].toString().length(), 40) << "too short to help anyone";
    }
}

// This list is checked one way only: extra ids in the file are allowed, and a missing id yields a
// void var whose fields are not strings.
TEST (SkinResources, HelpRegionIdsAllHaveAText)
{
    // Every id the product editor registers a help region under finds its text.
    const char* regionIds[] =
    {
        "driveSlider", "scoopSlider", "scoopDynamicButton", "scoopButton", "scRotateButton", "specialButton",
        "limiterSlider", "limiterButton", "satDriveSlider", "saturateButton", "saturateDynamicButton",
        "secAttackMixSlider", "secAttackSlider", "secReleaseSlider", "stereoLinkCrossFeedSlider", "trimButton",
        "dualStageButton", "relaxedButton", "lofiButton", "feedbackButton", "stereoLinkButton",
        "stereoCrossfeedButton", "widthThresholdSlider", "widthMakeupSlider", "scHPSlider", "scHPButton",
        "thresholdSlider", "makeupSlider", "kneeSlider", "ratioSlider", "dryMixSlider", "alphaSigmaSlider",
        "attackSlider", "releaseSlider", "outputSlider", "stereoTypeCombo", "deltaButton", "qualityCombo",
        "scCombo", "bypassButton", "vuMeterBackground",
    };

    // Indexing a void var yields another void var, so even a missing resource gives one failure
    // per id rather than a crash.
    const auto help = juce::JSON::parse (resourceText ("help_json"))["help"];

    for (const auto* id : regionIds)
        EXPECT_TRUE (help[id]["title"].isString() && help[id]["description"].isString()) << id;
}

// Both defaultHelp resources must hold the same six ids; titles may differ between the forms, as
// the settings entry shows.
TEST (SkinResources, FrameworkHelpInBothForms)
{
    struct DefaultCase { const char* id; const char* jsonTitle; const char* xmlTitle; };
    const DefaultCase cases[] =
    {
        { "abStates",         "A/B States",           "A/B States" },
        { "help",             "Inline Help Tooltips", "Dynamic help mode" },
        { "presetManagement", "Preset management",    "Preset management" },
        { "settings",         "Preferences",          "Settings" },
        { "undoRedo",         "Undo/Redo",            "Undo/Redo" },
        { "xqEdition",        nullptr,                nullptr },
    };

    const auto json = juce::JSON::parse (resourceText ("defaultHelp_json"))["help"];
    ASSERT_TRUE (json.isObject());
    // The dynamic object exists because the assert above ends the test otherwise; the exact count
    // rejects extra ids.
    EXPECT_EQ (json.getDynamicObject()->getProperties().size(), (int) std::size (cases));

    const auto xml = juce::parseXML (resourceText ("defaultHelp_xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("helpResources"));
    // getChildByName below returns the first child with a tag, so a duplicated element would only
    // show up here, as a count above six.
    EXPECT_EQ (xml->getNumChildElements(), (int) std::size (cases));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        ASSERT_TRUE (json[c.id].isObject());
        EXPECT_GE (json[c.id]["description"].toString().length(), 40);

        const auto* element = xml->getChildByName (c.id);
        ASSERT_NE (element, nullptr);
        // getAllSubText joins all nested text, so a description split across child elements still
        // counts in full.
        EXPECT_GE (element->getAllSubText().length(), 40);

        // A null title only requires the title to be present; xqEdition is the one such case.
        if (c.jsonTitle != nullptr)
        {
            EXPECT_EQ (json[c.id]["title"].toString(), c.jsonTitle);
            EXPECT_EQ (element->getStringAttribute ("title"), c.xmlTitle);
        }
        else
        {
            EXPECT_TRUE (json[c.id]["title"].toString().isNotEmpty());
            EXPECT_TRUE (element->getStringAttribute ("title").isNotEmpty());
        }
    }
}

// The product's XML help is only the bare helpResources root, so every product help text checked
// above lives in help_json.
TEST (SkinResources, ProductHelpXmlIsAnEmptyRoot)
{
    const auto xml = juce::parseXML (resourceText ("help_xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("helpResources"));
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST (SkinResources, RussianCaptionsAreThirtyNineCrLfLines)
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource ("ru_labels_utf8_txt", size);
    ASSERT_NE (data, nullptr);
    // The exact byte count catches any edit to the captions, even one that keeps 39 lines.
    EXPECT_EQ (size, 754);

    const std::string bytes (data, (size_t) size);
    ASSERT_TRUE (juce::CharPointer_UTF8::isValidString (data, size));
    // Checked before substr, so that a file shorter than two bytes fails instead of throwing.
    ASSERT_GE (bytes.size(), 2u);
    EXPECT_EQ (bytes.substr (bytes.size() - 2), "\r\n");

    // Every line feed follows a carriage return, and nothing else uses either.
    juce::StringArray lines;
    // Byte offset where the current line begins; each line feed closes it and moves it past
    // itself.
    size_t start = 0;

    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\n')
        {
            // Makes i at least 1 before bytes[i - 1] is read; a line feed as the first byte, or
            // right after another line feed, fails here.
            ASSERT_GT (i, start);
            ASSERT_EQ (bytes[i - 1], '\r') << "line " << lines.size();
            // The text stops before the carriage return: for "AB\r\n" at offset 0, i is 3 and the
            // length is 3 - 1 - 0 = 2.
            lines.add (juce::String::fromUTF8 (bytes.data() + start, (int) (i - 1 - start)));
            start = i + 1;
        }
        else if (bytes[i] == '\r')
        {
            // A carriage return must be followed at once by a line feed, so a lone one, or one as
            // the last byte, fails.
            ASSERT_TRUE (i + 1 < bytes.size() && bytes[i + 1] == '\n');
        }
    }

    // Bytes after the last line feed would form no line, but the CRLF ending checked above rules
    // them out, so this count covers the whole file.
    ASSERT_EQ (lines.size(), 39);

    struct LineCase { int index; const char* text; };
    const LineCase spotChecks[] =
    {
        { 0,  "\xd0\x9f\xd0\x9e\xd0\xa0\xd0\x9e\xd0\x93" },                 // the threshold's caption
        { 14, "\xd0\x9e\xd0\xa2\xd0\x9a\xd0\x9b\xd0\xae\xd0\xa7\xd0\x95\xd0\x9d\xd0\x98\xd0\x95|\xd0\x9f\xd0\xa0\xd0\x98 "
              "\xd0\xa0\xd0\x90\xd0\x92\xd0\x9d\xd0\x9e\xd0\x99|\xd0\x93\xd0\xa0\xd0\x9e\xd0\x9c\xd0\x9a\xd0\x9e\xd0\xa1\xd0\xa2\xd0\x98" },
        { 18, "\xd0\x91\xd0\x9e\xd0\x9a.\xd0\xa6\xd0\x95\xd0\x9f\xd0\xac \xcf\x86" },  // ends in the Greek phi
        { 35, "\xd0\xb4\xd0\x91" },                                             // the meter's unit
    };

    for (const auto& check : spotChecks)
        EXPECT_EQ (lines[check.index], juce::String::fromUTF8 (check.text)) << "line " << check.index;

    // A blank line, such as two CRLFs in a row, gives an empty entry and fails here.
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE (lines[i].isNotEmpty()) << "line " << i;
}

// Each outline must load as a non-zero-winding path whose width-to-height ratio falls within its
// range and which, filled into 100 x 100 pixels, covers between 8 % and 60 % of them.
TEST (SkinResources, OutlinesLoadAsFilledShapesOfTheirProportions)
{
    struct OutlineCase { const char* label; const char* data; int size; float minAspect, maxAspect; };
    const OutlineCase cases[] =
    {
        // width / height: the product logo stands upright in its 84 x 115 corner, the maker's mark sits in
        // an about square button, the mouse is taller than wide.
        { "product logo", OutlineData::kavor_logo_path,   OutlineData::kavor_logo_pathSize,   0.6f, 0.85f },
        { "maker logo",   OutlineData::vantrel_logo_path, OutlineData::vantrel_logo_pathSize, 0.85f, 1.2f },
        { "mouse",        OutlineData::mouse_path,        OutlineData::mouse_pathSize,        0.45f, 0.75f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_GT (c.size, 1);
        // JUCE's path data begins with a marker byte, 'n' for non-zero winding; this checks the
        // raw byte, and the check below confirms that the loader applied it.
        EXPECT_EQ (c.data[0], 'n') << "the outlines are filled with the non-zero winding rule";

        juce::Path path;
        path.loadPathFromData (c.data, (size_t) c.size);
        EXPECT_TRUE (path.isUsingNonZeroWinding());

        const auto bounds = path.getBounds();
        // A zero-height outline would divide by zero in the ratio below.
        ASSERT_GT (bounds.getHeight(), 0.0f);
        const auto aspect = bounds.getWidth() / bounds.getHeight();
        // For example, a shape 84 wide and 115 tall gives 0.73, which lies inside the product
        // logo's range of 0.6 to 0.85.
        EXPECT_GE (aspect, c.minAspect);
        EXPECT_LE (aspect, c.maxAspect);

        // Filled, the shape covers a fair part of its bounds, and not all of it (it has holes and gaps).
        juce::Image image (juce::Image::SingleChannel, 100, 100, true);
        {
            // The Graphics object sits in its own block so that it is destroyed, finishing its
            // drawing, before the pixels are read.
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            // Scales the outline to fit the image and keeps its proportions, so an upright shape
            // fills the full height but only part of the width.
            g.fillPath (path, path.getTransformToScaleToFit (image.getBounds().toFloat(), true));
        }

        // Counts pixels whose alpha is above half; the image was created cleared, so only the
        // filled shape adds to the count.
        int covered = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                covered += image.getPixelAt (x, y).getAlpha() > 127 ? 1 : 0;

        // Out of 10,000 pixels, the count must be more than 800 (8 %) and fewer than 6,000 (60 %).
        EXPECT_GT (covered, 800);
        EXPECT_LT (covered, 6000);
    }
}

} // namespace
