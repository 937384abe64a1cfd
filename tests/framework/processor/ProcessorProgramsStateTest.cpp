// The processor base's host programs, host notification, the editor's value path and the state
// blob, including blobs that are not ours or not whole.

#include "ConfigTestProfile.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <map>

using namespace proctest;

namespace
{
    /** What the host hears: each parameter change message with its host position and value. */
    struct HostListener : juce::AudioProcessorListener
    {
        // Appends each report in arrival order as (host position, value); the tests check both how
        // many reports arrived and at which positions.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.emplace_back (index, value);
        }

        // Records changes.size() at each program-changed notice. A notice whose recorded count
        // equals the final size of changes came after every value report.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.programChanged)
                programNotices.push_back (changes.size());
        }

        std::vector<std::pair<int, float>> changes;
        std::vector<size_t> programNotices;   // how many value changes the host had heard before each
    };

    // Reads the parameter's value in its own units, not normalised: the tests compare it with
    // figures such as 6.0 for Gain or 1.0 for Mode.
    double value (VantrelLabsAudioProcessor& processor, int index)
    {
        return processor.getHub().getParameter (index)->getValue();
    }

    // Writes a value in the parameter's own units through the hub.
    void setValue (VantrelLabsAudioProcessor& processor, int index, double v)
    {
        processor.getHub().getParameter (index)->setValue (v, false);
    }

    // Maps each hub index to its current value. Two equal snapshots mean that no parameter moved
    // between them.
    std::map<int, double> snapshot (VantrelLabsAudioProcessor& processor)
    {
        std::map<int, double> values;

        for (int i = 0; i < processor.getHub().getParameterCount(); ++i)
            values[i] = value (processor, i);

        return values;
    }

    // Wraps parsed XML in JUCE's binary form. The text must parse, since the result of parseXML is
    // dereferenced without a check.
    juce::MemoryBlock blobFromText (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    }

    /** "VC2!", a little-endian count, then the bytes as given. */
    juce::MemoryBlock rawBlob (juce::uint32 magic, juce::int32 count, const std::string& payload)
    {
        // Both ints are written little-endian, and the count is written as given rather than taken
        // from the payload. A test can therefore claim more or fewer bytes than follow. No
        // trailing zero byte is added: a 20-byte payload gives a 28-byte blob.
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt (count);
        out.write (payload.data(), payload.size());
        return out.getMemoryBlock();
    }

    constexpr juce::uint32 stateMagic = 0x21324356;   // "VC2!" read as a little-endian number
}

class ProcessorProgramsStateTest : public ::testing::Test
{
protected:
    // Constructed before each test body and destroyed after it, so every test runs with it in
    // place.
    ConfigTestProfile profile;
};

//==============================================================================
// Programs

struct ProgramCase
{
    const char* name;
    int index;
    int expectedCurrent;   // the current program after the call (it starts at Warm, 1)
};

TEST_F (ProcessorProgramsStateTest, ProgramsSelectFactorySlotsAndUsedUserSlotsOnly)
{
    TestProcessor processor;
    // One host program for each slot in the bank.
    ASSERT_EQ (processor.getNumPrograms(), slotCount);

    // A preset saved in user slot 4 (slots 3 to 5 are the user slots); 3 and 5 stay unused.
    processor.getHub().storePreset (4, "Mine");
    // Confirms the store took effect, so the "used user slot" case really selects a used slot.
    ASSERT_TRUE (processor.getHub().getParamManager().getWorkingSlot (4).isInUse());

    // An expected current program of 1 means the call was ignored. The loop sets program 1 before
    // each case, so an ignored call leaves Warm in place.
    const ProgramCase cases[] = {
        { "factory slot 2", 2, 2 },
        { "factory slot 0", 0, 0 },
        { "used user slot", 4, 4 },
        { "unused user slot", 3, 1 },
        { "last unused user slot", 5, 1 },
        { "negative", -1, 1 },
        { "far negative", -1000000, 1 },
        { "one past the bank", slotCount, 1 },
        { "far past the bank", 1 << 30, 1 },
    };

    for (const auto& c : cases)
    {
        // Resetting to 1 before each case keeps the cases independent, and makes an ignored
        // selection show up as 1.
        processor.setCurrentProgram (1);
        ASSERT_EQ (processor.getCurrentProgram(), 1) << c.name;

        processor.setCurrentProgram (c.index);
        EXPECT_EQ (processor.getCurrentProgram(), c.expectedCurrent) << c.name;
    }
}

TEST_F (ProcessorProgramsStateTest, SelectingAProgramAppliesItAndHandsTheChangesToTheDsp)
{
    TestProcessor processor;
    // Clears earlier pending DSP changes, so only the recall's changes are recorded.
    clearDspBits (processor);

    processor.setCurrentProgram (2);   // Punch: Gain 6.0, Mode Eco, Knee 0.00, Meta 3, Mix 0.0

    EXPECT_DOUBLE_EQ (value (processor, gain), 6.0);
    // Mode holds the selected choice as a number: Eco reads back as 1.0.
    EXPECT_DOUBLE_EQ (value (processor, mode), 1.0);
    EXPECT_DOUBLE_EQ (value (processor, mix), 0.0);

    // A recall marks every parameter; not prepared, there is no delivery limit, so each one
    // reached the hook exactly once.
    auto received = processor.takeRecorded();
    // Sorting removes delivery order from the comparison. The sorted list has no repeats, so any
    // duplicate delivery would fail the check.
    std::sort (received.begin(), received.end());
    EXPECT_EQ (received, (std::vector<int> { gain, mode, toggle, knee, meta, mix, bypass }));
}

TEST_F (ProcessorProgramsStateTest, AHostsProgramChangeIsShownToTheHostAfterItsValues)
{
    TestProcessor processor;
    // Clears pending host and DSP changes, so the listener hears only what the program change
    // causes.
    clearAllBits (processor);
    HostListener host;
    processor.addListener (&host);

    processor.setCurrentProgram (2);
    // Runs the message loop for up to 100 ms, so anything posted to the message thread arrives
    // before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    // One notice that the program changed (hosts refresh their displays on it), after the values.
    ASSERT_FALSE (host.changes.empty());
    // A single entry means exactly one program notice. Its count equalling the final number of
    // value reports means no value arrived after it.
    EXPECT_EQ (host.programNotices, std::vector<size_t> { host.changes.size() });

    processor.removeListener (&host);
}

TEST_F (ProcessorProgramsStateTest, ProgramNames)
{
    TestProcessor processor;

    // Indexes outside the bank, negative or very large, read as an empty name.
    const struct { int index; const char* expected; } cases[] = {
        { 0, "Default" }, { 1, "Warm" }, { 2, "Punch" },
        { -1, "" }, { slotCount, "" }, { 1 << 30, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.getProgramName (c.index), c.expected) << "program " << c.index;

    // An unnamed user slot reads "N/A".
    processor.getHub().getParamManager().getWorkingSlot (firstUserSlot).setName ({});
    EXPECT_EQ (processor.getProgramName (firstUserSlot), "N/A");

    processor.setCurrentProgram (1);
    processor.changeProgramName (1, "Warmer");
    EXPECT_EQ (processor.getProgramName (1), "Warmer");
    // Slot 2 is renamed while program 1 is current, so renaming does not depend on which program
    // is selected.
    processor.changeProgramName (2, "Harder");
    EXPECT_EQ (processor.getProgramName (2), "Harder");

    // Renames outside the bank are ignored; the loop below checks that no slot picked up the name.
    processor.changeProgramName (-1, "Nowhere");
    processor.changeProgramName (slotCount, "Nowhere");

    for (int i = 0; i < slotCount; ++i)
        EXPECT_NE (processor.getProgramName (i), "Nowhere") << "slot " << i;
}

//==============================================================================
// Host notification and the editor's value path

TEST_F (ProcessorProgramsStateTest, AnEditorValueIsReportedToTheHostExactlyOnce)
{
    // No extra parameters, and a host position for each of the seven base parameters by hub index.
    // The list is reversed, so gain (0) sits at position 6, knee (3) at 3, meta (4) at 2 and mix
    // (5) at 1.
    TestProcessor processor (Options { 0, { 6, 5, 4, 3, 2, 1, 0 } });
    clearAllBits (processor);
    HostListener host;
    processor.addListener (&host);

    // The editor path reports to the host and hands the value to the DSP during the call itself,
    // without a later flush.
    processor.setParameterFromEditor (knee, 0.75f);

    EXPECT_DOUBLE_EQ (value (processor, knee), 0.75);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].first, 3) << "knee (3) sits at host position 6 - 3 = 3";
    EXPECT_EQ (host.changes[0].second, 0.75f);
    EXPECT_EQ (processor.takeRecorded(), std::vector<int> { knee }) << "handed to the DSP at once";

    // The editor path has already cleared the host bit, so a later send adds no second report.
    processor.sendChangedParametersToHost();
    EXPECT_EQ (host.changes.size(), 1u) << "told twice";

    processor.setParameterFromEditor (mix, 0.5f);
    ASSERT_EQ (host.changes.size(), 2u);
    EXPECT_EQ (host.changes[1].first, 1) << "mix (5) sits at host position 1";

    // Both indexes are outside the parameter range, so neither call reaches the host.
    processor.setParameterFromEditor (-1, 0.5f);
    processor.setParameterFromEditor (baseParameterCount, 0.5f);
    EXPECT_EQ (host.changes.size(), 2u);

    processor.removeListener (&host);
}

TEST_F (ProcessorProgramsStateTest, ChangedParametersAreSentToTheHostAtTheirPositions)
{
    TestProcessor processor (Options { 0, { 6, 5, 4, 3, 2, 1, 0 } });
    clearAllBits (processor);
    HostListener host;
    processor.addListener (&host);

    // Since clearAllBits, these two values are the only changes pending for the host.
    setValue (processor, gain, 3.0);
    setValue (processor, meta, 5.0);

    processor.sendChangedParametersToHost();

    // The per-slice list is served first (blocking lock); then every parameter with its host
    // bit, in index order, at its host position.
    EXPECT_EQ (processor.takeRecorded(), std::vector<int> { meta });
    ASSERT_EQ (host.changes.size(), 2u);
    // Reports follow hub index order, gain (0) before meta (4), even though their host positions
    // (6, then 2) descend.
    EXPECT_EQ (host.changes[0].first, 6);
    EXPECT_FLOAT_EQ (host.changes[0].second, processor.getHub().getParameter (gain)->getNormalisedValue());
    EXPECT_EQ (host.changes[1].first, 2);
    EXPECT_FLOAT_EQ (host.changes[1].second, 0.5f);

    // The first send cleared the host bits, so nothing is left to report.
    processor.sendChangedParametersToHost();
    EXPECT_EQ (host.changes.size(), 2u);

    processor.removeListener (&host);
}

TEST_F (ProcessorProgramsStateTest, GesturesReachTheAdapterAtThatPosition)
{
    struct GestureListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // A begin logs the index as it stands.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override   { log.push_back (index); }
        // An end logs -1 - index, so it never equals any begin: end(2) logs -3, and end(0) logs -1
        // rather than 0.
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override     { log.push_back (-1 - index); }
        std::vector<int> log;
    } listener;

    TestProcessor processor;
    processor.addListener (&listener);

    processor.beginParameterGesture (2);
    processor.endParameterGesture (2);
    // Gestures at -1 and at baseParameterCount are outside the range and must not reach the
    // listener; the log keeps only 2 and -3.
    processor.beginParameterGesture (-1);
    processor.endParameterGesture (baseParameterCount);

    EXPECT_EQ (listener.log, (std::vector<int> { 2, -3 }));
    processor.removeListener (&listener);
}

//==============================================================================
// State

TEST_F (ProcessorProgramsStateTest, TheStateBlobIsJucesBinaryXmlWithOurRoot)
{
    TestProcessor processor;
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    // The minimum is 4 magic bytes, a 4-byte count and the terminating zero: 9 bytes in all.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) blob.getData(), 4), "VC2!");
    // The count sits at byte offset 4, little-endian.
    const auto count = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (blob.getData(), 4));
    // A count of 100 gives a 109-byte blob: 8 header bytes, 100 text bytes and one zero byte.
    EXPECT_EQ ((size_t) count + 9, blob.getSize()) << "magic, count, text, a zero byte";
    EXPECT_EQ (((const char*) blob.getData())[blob.getSize() - 1], 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    // The root tag identifies the blob as this processor's state; other roots are rejected further
    // down.
    EXPECT_EQ (xml->getTagName(), "VNLKavorXQ");
}

TEST_F (ProcessorProgramsStateTest, StateRoundTripsEveryValueAndTheExtraState)
{
    TestProcessor source;
    // Values between display steps must survive: the host's automation is not rounded.
    setValue (source, gain, 1.23456789);
    setValue (source, mode, 3.0);
    setValue (source, toggle, 0.0);
    setValue (source, knee, 0.123456);
    setValue (source, meta, 7.0);
    setValue (source, mix, 66.6666);
    setValue (source, bypass, 1.0);
    // Extra state travels in the blob beside the parameter values.
    source.getExtraState().setAttribute ("seed", 1234567);

    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    TestProcessor target;
    // Clears pending bits, so every host report and DSP delivery checked below comes from the
    // load.
    clearAllBits (target);
    HostListener host;
    target.addListener (&host);

    target.setStateInformation (blob.getData(), (int) blob.getSize());

    for (int i = 0; i < baseParameterCount; ++i)
        EXPECT_EQ (value (target, i), value (source, i)) << "parameter " << i;

    EXPECT_EQ (target.getExtraState().getIntAttribute ("seed"), 1234567);
    EXPECT_EQ (target.getCurrentProgram(), 0) << "a state load starts from the reset bank";

    // Every restored parameter was reported to the host once and handed to the DSP.
    std::set<int> told;
    // Collecting positions in a set ignores repeats. A size of baseParameterCount means every
    // position was reported at least once.
    for (const auto& change : host.changes)
        told.insert (change.first);
    EXPECT_EQ ((int) told.size(), baseParameterCount);

    for (int i = 0; i < baseParameterCount; ++i)
    {
        // No host or DSP bit may remain set once the load returns, or a later flush would send the
        // values again.
        EXPECT_FALSE (target.getHub().getParameter (i)->hasChangeBits (ChangeBits::host)) << i;
        EXPECT_FALSE (target.getHub().getParameter (i)->hasChangeBits (ChangeBits::dsp)) << i;
    }

    auto received = target.takeRecorded();
    std::sort (received.begin(), received.end());
    // After sorting, unique leaves one entry per index, so repeated deliveries do not affect the
    // count.
    received.erase (std::unique (received.begin(), received.end()), received.end());
    EXPECT_EQ ((int) received.size(), baseParameterCount);

    target.removeListener (&host);
}

TEST_F (ProcessorProgramsStateTest, AStateWithoutExtraStateClearsIt)
{
    TestProcessor processor;
    processor.getExtraState().setAttribute ("seed", 42);

    // Only Gain is stored, and there is no child holding extra state.
    const auto blob = blobFromText ("<VNLKavorXQ><values Gain=\"2\"/></VNLKavorXQ>");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // A state without extra state removes existing extra state rather than keeping it.
    EXPECT_FALSE (processor.getExtraState().hasAttribute ("seed"));
    EXPECT_DOUBLE_EQ (value (processor, gain), 2.0);
    EXPECT_DOUBLE_EQ (value (processor, mix), 10.0) << "not stored: the Default preset's value";
}

struct StateValueCase
{
    const char* name;
    const char* gainText;
    double expectedGain;   // Default preset: -3.0
};

TEST_F (ProcessorProgramsStateTest, StoredValuesAreReadAsNumbersAndLimitedToTheRange)
{
    // Readable numbers are clamped to the range, here -12 to 12. Anything unreadable, non-finite
    // or empty leaves Gain at the Default preset's -3.0, not at the 9.0 set before the load.
    const StateValueCase cases[] = {
        { "plain", "4.5", 4.5 },
        { "above the range", "40", 12.0 },
        { "below the range", "-1e300", -12.0 },
        { "not a number", "loud", -3.0 },
        { "nan", "nan", -3.0 },
        { "infinity", "inf", -3.0 },
        { "overflow", "1e999", -3.0 },
        { "empty", "", -3.0 },
    };

    for (const auto& c : cases)
    {
        TestProcessor processor;
        // Setting 9.0 first shows that the load starts from the reset: an unreadable Gain ends at
        // -3.0, not 9.0.
        setValue (processor, gain, 9.0);

        const auto blob = blobFromText (juce::String ("<VNLKavorXQ><values Gain=\"") + c.gainText
                                        + "\" Mix=\"20\"/></VNLKavorXQ>");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_DOUBLE_EQ (value (processor, gain), c.expectedGain) << c.name;
        EXPECT_DOUBLE_EQ (value (processor, mix), 20.0) << c.name << ": the other values still load";
    }
}

TEST_F (ProcessorProgramsStateTest, HugeAttributesDoNotStopTheRest)
{
    TestProcessor processor;
    // 4 MiB of digits and 1 MiB of letters.
    const juce::String huge (std::string (4 * 1024 * 1024, '7'));
    const juce::String hugeGarbage (std::string (1024 * 1024, 'x'));

    juce::XmlElement root ("VNLKavorXQ");
    auto* values = root.createNewChildElement ("values");
    values->setAttribute ("Gain", huge);          // a number too large for any double
    values->setAttribute ("Knee", hugeGarbage);
    values->setAttribute ("Mix", "30");
    // The param child carries the extra state; "99" reads back as the int 99.
    root.createNewChildElement ("param")->setAttribute ("seed", "99");

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (root, blob);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // Unlike the out-of-range "40", which clamps to 12, a number too large for a double keeps the
    // default.
    EXPECT_DOUBLE_EQ (value (processor, gain), -3.0);
    // Unreadable text leaves Knee at its default, 0.25.
    EXPECT_DOUBLE_EQ (value (processor, knee), 0.25);
    EXPECT_DOUBLE_EQ (value (processor, mix), 30.0);
    EXPECT_EQ (processor.getExtraState().getIntAttribute ("seed"), 99);
}

struct HostileBlobCase
{
    const char* name;
    juce::MemoryBlock blob;
};

TEST_F (ProcessorProgramsStateTest, ABlobThatIsNotOurStateChangesNothing)
{
    TestProcessor reference;
    setValue (reference, gain, 5.0);
    juce::MemoryBlock good;
    reference.getStateInformation (good);
    // The 8-byte header and the trailing zero byte are stripped, leaving only the XML text.
    const std::string goodText ((const char*) good.getData() + 8, good.getSize() - 9);

    // Half the bytes cut the XML before its closing tags, so the text is not whole XML.
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);

    // Deep enough to overflow a thread's stack in a recursive parser, if it were ever parsed.
    std::string nested ("<VNLKavorXQ><values Gain=\"1\"/>");
    for (int i = 0; i < 200000; ++i) nested += "<a>";
    for (int i = 0; i < 200000; ++i) nested += "</a>";
    nested += "</VNLKavorXQ>";
    // The header alone, with no text after it.
    juce::MemoryBlock eightBytes (good.getData(), 8);
    const std::string instructionInside ("<VNLKavorXQ><values Gain=\"1\"/><?x?>t</VNLKavorXQ>");

    // None of these may change values, program, extra state, host reports or DSP deliveries.
    const HostileBlobCase cases[] = {
        { "truncated in the middle", truncated },
        { "exactly 8 bytes", eightBytes },
        { "magic with a count of 0", rawBlob (stateMagic, 0, goodText) },
        { "magic with a negative count", rawBlob (stateMagic, -5, goodText) },
        { "another magic", rawBlob (0x21324357, (juce::int32) goodText.size(), goodText) },
        { "text that is not XML", rawBlob (stateMagic, 20, "this is not xml at all") },
        { "a foreign root", blobFromText ("<OtherProduct><values Gain=\"1\"/></OtherProduct>") },
        { "our root's name in another case", blobFromText ("<vnlkavorxq><values Gain=\"1\"/></vnlkavorxq>") },
        { "empty", juce::MemoryBlock() },
        { "nested 200,000 levels deep", rawBlob (stateMagic, (juce::int32) nested.size(), nested) },
        // JUCE's parser would never return from it.
        { "an instruction inside with text after it",
          rawBlob (stateMagic, (juce::int32) instructionInside.size(), instructionInside) },
    };

    for (const auto& c : cases)
    {
        TestProcessor processor;
        // A non-default program, value and extra state, so that any reset caused by the load would
        // show.
        processor.setCurrentProgram (1);
        setValue (processor, knee, 0.9);
        processor.getExtraState().setAttribute ("seed", 7);
        // The snapshot is taken before clearAllBits, so it holds the values the load must leave
        // untouched.
        const auto before = snapshot (processor);
        clearAllBits (processor);
        // Discards earlier deliveries, so a recorded count of 0 below means the load itself
        // delivered nothing.
        processor.takeRecorded();
        HostListener host;
        processor.addListener (&host);

        processor.setStateInformation (c.blob.getData(), (int) c.blob.getSize());

        EXPECT_EQ (snapshot (processor), before) << c.name;
        EXPECT_EQ (processor.getCurrentProgram(), 1) << c.name;
        EXPECT_EQ (processor.getExtraState().getIntAttribute ("seed"), 7) << c.name;
        EXPECT_TRUE (host.changes.empty()) << c.name;
        EXPECT_EQ (processor.getRecordedCount(), 0) << c.name;

        processor.removeListener (&host);
    }

    TestProcessor processor;
    // A null pointer with a non-zero size must be rejected without reading.
    processor.setStateInformation (nullptr, 100);
    // -3.0 is the fresh processor's Gain, so this shows that nothing was loaded.
    EXPECT_DOUBLE_EQ (value (processor, gain), -3.0) << "a null pointer is no state either";
}

TEST_F (ProcessorProgramsStateTest, ModestNestingAndQuotedBracketsStillLoad)
{
    // Attribute values may hold "/>" and ">"; unknown children may nest a little.
    const auto blob = blobFromText ("<VNLKavorXQ><values Gain=\"2.5\" Note=\"a/> b>c\"/>"
                                    "<extra><a><b><c><d/></c></b></a></extra>"
                                    "<param seed=\"5\" text=\"x/>\"/></VNLKavorXQ>");
    // Quoted "/>" and ">" must not end an element early, or Gain and seed would be lost.
    TestProcessor processor;
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_DOUBLE_EQ (value (processor, gain), 2.5);
    EXPECT_EQ (processor.getExtraState().getIntAttribute ("seed"), 5);
}

TEST_F (ProcessorProgramsStateTest, ACountLargerThanTheDataIsReadToTheEnd)
{
    TestProcessor source;
    setValue (source, mix, 42.0);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    // Only the XML text, without the 8-byte header and the trailing zero byte.
    const std::string text ((const char*) blob.getData() + 8, blob.getSize() - 9);

    // The count claims 1000 more bytes than follow, and no zero byte ends the data.
    const auto oversized = rawBlob (stateMagic, (juce::int32) text.size() + 1000, text);

    TestProcessor target;
    target.setStateInformation (oversized.getData(), (int) oversized.getSize());
    // The text is still read up to the end of the data, so Mix arrives.
    EXPECT_DOUBLE_EQ (value (target, mix), 42.0);
}
