// Writes the seed corpus of every fuzz target from what the product itself writes: its state
// blobs, its configuration and preferences files, its user preset entries, its snap lists and
// the display texts of its parameters. Run it with the corpus folder (tests/fuzz/corpus) to
// renew the seeds; findings kept there are left alone.

#include "FuzzSupport.h"

#include "framework/editor/PastedStateText.h"
#include "framework/editor/overlays/LocalDataManager.h"
#include "framework/editor/overlays/SharePresetOverlay.h"
#include "framework/params/GlobalParamList.h"
#include "framework/params/ParamManager.h"
#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/params/ConfigFile.h"
#include "product/processor/KavorValueLists.h"

#include <cstdio>

namespace
{
    juce::File corpusRoot;

    void writeSeed (const juce::String& target, const juce::String& name, const void* data, size_t size)
    {
        const auto folder = corpusRoot.getChildFile (target);
        folder.createDirectory();

        if (! folder.getChildFile ("seed-" + name).replaceWithData (data, size))
            fuzzsupport::fail ("cannot write seed " + target + "/" + name);
    }

    void writeSeed (const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes)
    {
        writeSeed (target, name, bytes.getData(), bytes.getSize());
    }

    /** A seed whose first byte chooses what the rest is for. */
    void writeSeed (const juce::String& target, const juce::String& name, std::uint8_t first, const juce::String& text)
    {
        juce::MemoryBlock bytes (&first, 1);
        bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        writeSeed (target, name, bytes);
    }

    juce::MemoryBlock readFile (const juce::File& file)
    {
        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes))
            fuzzsupport::fail ("cannot read " + file.getFullPathName());

        return bytes;
    }

    juce::MemoryBlock readDataFile (const juce::String& name)
    {
        return readFile (fuzzsupport::getDataFile (name));
    }

    void writeStateSeeds (VantrelLabsAudioProcessor& processor)
    {
        auto& hub = processor.getHub();

        auto writeState = [&] (const juce::String& name)
        {
            juce::MemoryBlock blob;
            processor.getStateInformation (blob);

            // Even first byte: the blob as the host hands it; odd: its XML text alone.
            juce::MemoryBlock raw ("\0", 1);
            raw.append (blob.getData(), blob.getSize());
            writeSeed ("state_blob", name + "-blob", raw);

            const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

            if (xml == nullptr)
                fuzzsupport::fail ("the product's state blob does not read back");

            writeSeed ("state_blob", name + "-text", 1, xml->toString (juce::XmlElement::TextFormat().withoutHeader()));
        };

        writeState ("default");

        for (int index = 0; index < hub.getParameterCount(); ++index)
            hub.getParameter (index)->setValue (hub.getParameter (index)->getMaximum(), true);

        writeState ("maximum");

        for (int index = 0; index < hub.getParameterCount(); ++index)
            hub.getParameter (index)->setValue (hub.getParameter (index)->getMinimum(), true);

        writeState ("minimum");
        hub.resetToDefaults();
    }

    /** Seeds of one parameter are named by its number in the list ("parameter07"). */
    juce::String parameterSeedName (int index)
    {
        return "parameter" + juce::String (index).paddedLeft ('0', 2);
    }

    void writeTextSeeds (VantrelLabsAudioProcessor& processor)
    {
        auto& hub = processor.getHub();

        for (int index = 0; index < hub.getParameterCount(); ++index)
        {
            const auto* parameter = hub.getParameter (index);
            const auto id = parameterSeedName (index);

            // The parameter text target reads its first byte modulo count + 2, minus one.
            const auto textByte = (std::uint8_t) (index + 1);
            writeSeed ("parameter_text", id + "-default", textByte, parameter->getTextWithUnit (parameter->getDefault()));
            writeSeed ("parameter_text", id + "-maximum", textByte, parameter->getText (parameter->getMaximum()));
            writeSeed ("parameter_text", id + "-minimum", textByte, parameter->getTextWithUnit (parameter->getMinimum()));

            // The vendor call's first byte is the parameter number plus two.
            writeSeed ("vendor_text", id + "-default", (std::uint8_t) (index + 2), parameter->getText (parameter->getDefault()));

            if (parameter->getValueList().size() > 1)
                writeSeed ("snap_list", id + "-generated", (std::uint8_t) index, parameter->getValueListText());
        }

        const auto* entries = KavorValueLists::getEntries();

        for (int i = 0; i < KavorValueLists::count; ++i)
            writeSeed ("snap_list", parameterSeedName (entries[i].index) + "-built-in",
                       (std::uint8_t) entries[i].index, entries[i].builtInText);
    }

    /** The editor's clipboard text, a share code with a name, and the older product's text
        made from them (its tag, one mode attribute, with and without an end tag). */
    void writeClipboardSeeds (VantrelLabsAudioProcessor& processor)
    {
        auto& hub = processor.getHub();
        juce::XmlElement element (VantrelLabsAudioProcessor::stateRootTag);
        hub.exportCurrentValues (element);
        const auto state = PastedStateText::toText (element);
        const auto code = SharePresetOverlay::buildShareCode (state, "Bass (2) +3");

        const auto writeText = [] (const juce::String& target, const juce::String& name, const juce::String& text)
        {
            writeSeed (target, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
        };

        writeText ("pasted_state", "copied", state);
        writeText ("pasted_state", "share-code", code);
        writeText ("pasted_state", "declared-with-end-tag",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       + element.toString (juce::XmlElement::TextFormat().withoutHeader()).replace ("/>", "></" + element.getTagName() + ">"));

        const auto legacy = state.replace ("<" + element.getTagName(), "<VNLKavorok CompressorMode=\"0.35\"");
        writeText ("legacy_text", "self-closing", legacy);
        writeText ("legacy_text", "end-tag", legacy.replace ("/>", "></VNLKavorok>"));
        writeText ("legacy_text", "declared-mode-last",
                   "<?xml version=\"1.0\"?>\n" + state.replace ("<" + element.getTagName(), "<VNLKavorok")
                                                      .replace ("/>", " CompressorMode=\"1\"/>"));
        writeText ("legacy_text", "share-code", code);
    }

    /** The local data import's records form: first byte, then "name\ncontent" records split by zero bytes. */
    juce::MemoryBlock makeRecords (std::uint8_t first, const juce::StringArray& records)
    {
        juce::MemoryBlock bytes (&first, 1);

        for (int i = 0; i < records.size(); ++i)
        {
            if (i > 0)
                bytes.append ("\0", 1);

            bytes.append (records[i].toRawUTF8(), records[i].getNumBytesAsUTF8());
        }

        return bytes;
    }

    /** From the data folder the product has just written: its package as the page exports it,
        the same files as records (stored and compressed), and records with a climbing name and
        a link, which the import refuses. */
    void writeLocalDataSeeds()
    {
        const LocalDataManager data;
        const auto package = fuzzsupport::getHome().getChildFile ("seed.zip");

        if (data.exportPackage (package) != LocalDataManager::ExportResult::exported)
            fuzzsupport::fail ("the local data cannot be exported");

        juce::MemoryBlock raw ("\0", 1);
        const auto zip = readFile (package);
        raw.append (zip.getData(), zip.getSize());
        package.deleteFile();
        writeSeed ("local_data_import", "export", raw);

        juce::StringArray records;

        for (const auto& entry : juce::RangedDirectoryIterator (data.getLiveFolder(), true, "*", juce::File::findFiles))
            records.add (entry.getFile().getRelativePathFrom (data.getLiveFolder()) + "\n"
                         + entry.getFile().loadFileAsString());

        records.sort (false);
        writeSeed ("local_data_import", "records", makeRecords (1, records));
        writeSeed ("local_data_import", "records-compressed", makeRecords (3, records));

        const auto marker = LocalDataManager::markerFileName + "\n" + readFile (data.getLiveFolder().getChildFile (LocalDataManager::markerFileName)).toString();
        writeSeed ("local_data_import", "records-climbing", makeRecords (1, { marker, "Presets/../../escaped.conf\nx" }));
        writeSeed ("local_data_import", "records-link", makeRecords (1, { marker, "@linked.conf\nglobal.conf" }));
    }

    void writeFileSeeds()
    {
        const juce::String configName (VantrelLabsAudioProcessor::configFileName);
        const juce::String preferencesName (VantrelLabsAudioProcessor::preferencesFileName);

        // What a first instance writes into an empty profile.
        fuzzsupport::resetDataFolder();
        {
            auto processor = fuzzsupport::makeProcessor();
        }
        writeSeed ("config_file", "first-instance", readDataFile (configName));
        writeSeed ("preferences_file", "first-instance", readDataFile (preferencesName));

        // A file with user presets and a saved default, as the editor's preset commands leave it.
        {
            auto processor = fuzzsupport::makeProcessor();
            auto& hub = processor->getHub();
            const auto& manager = hub.getParamManager();

            hub.getParameter (7)->setValue (4.0, true);
            hub.storePreset (manager.getFirstUserSlot(), "Gentle Bus");
            hub.getParameter (8)->setValue (-20.0, true);
            hub.storePreset (manager.getFirstUserSlot() + 3, "Drums <Parallel> & \"Glue\"");
            hub.saveAsDefaultPreset();
        }

        const auto config = readDataFile (configName);
        writeSeed ("config_file", "user-presets", config);

        const auto xml = juce::parseXML (config.toString());
        const auto* presets = xml != nullptr ? findFirstChild (*xml, "presets") : nullptr;

        if (presets == nullptr)
            fuzzsupport::fail ("the configuration file holds no presets");

        juce::String entries;

        for (const auto* entry : presets->getChildIterator())
            entries << entry->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());

        writeSeed ("user_presets", "stored", entries.toRawUTF8(), entries.getNumBytesAsUTF8());
        writeLocalDataSeeds();
        fuzzsupport::resetDataFolder();
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }

    corpusRoot = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    fuzzsupport::initialise();
    fuzzsupport::resetDataFolder();

    writeFileSeeds();

    auto& processor = fuzzsupport::getProcessor();
    writeStateSeeds (processor);
    writeTextSeeds (processor);
    writeClipboardSeeds (processor);
    return 0;
}
