#pragma once

// Temporary application-data folders, hand-built zip packages and folder snapshots for the local
// data tests.

#include "framework/editor/overlays/LocalDataManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace ldtest
{
    /** A fresh folder standing in for the application-data folder, removed afterwards. Also the
        place for packages and anything a test keeps outside the data folders. */
    struct TemporaryRoot
    {
        TemporaryRoot()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("vnl-local-data-" + juce::Uuid().toString(), {}, false))
        {
            folder.createDirectory();
        }

        ~TemporaryRoot()   { folder.deleteRecursively(); }

        juce::File folder;
    };

    struct Entry
    {
        juce::String name;
        juce::String content;
    };

    /** A fixed time with an even second (zip stores times in steps of two seconds). */
    inline juce::Time packedTime()   { return juce::Time (2021, 4, 7, 13, 24, 36, 0, true); }

    inline juce::MemoryBlock makePackage (const std::vector<Entry>& entries, int compressionLevel = 0)
    {
        juce::ZipFile::Builder builder;

        for (const auto& entry : entries)
            builder.addEntry (new juce::MemoryInputStream (entry.content.toRawUTF8(), entry.content.getNumBytesAsUTF8(), true),
                              compressionLevel, entry.name, packedTime());

        juce::MemoryOutputStream out;
        EXPECT_TRUE (builder.writeToStream (out, nullptr));
        return out.getMemoryBlock();
    }

    inline juce::File writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
        return file;
    }

    inline juce::File writeFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text)) << file.getFullPathName();
        return file;
    }

    /** Every file below folder (links included, not followed) by its relative path: its content,
        or "-> target" for a link. Folders appear through their files only. */
    inline std::map<juce::String, juce::String> readTree (const juce::File& folder)
    {
        std::map<juce::String, juce::String> tree;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();
            tree[file.getRelativePathFrom (folder)] = file.isSymbolicLink() ? "-> " + file.getLinkedTarget().getFullPathName()
                                                                            : file.loadFileAsString();
        }

        return tree;
    }

    /** The byte offsets of every header with the given signature (local 0x04034b50, central 0x02014b50). */
    inline std::vector<size_t> findHeaders (const juce::MemoryBlock& zip, juce::uint32 signature)
    {
        std::vector<size_t> found;
        const auto* bytes = static_cast<const juce::uint8*> (zip.getData());

        for (size_t i = 0; i + 4 <= zip.getSize(); ++i)
            if (juce::ByteOrder::littleEndianInt (bytes + i) == signature)
                found.push_back (i);

        return found;
    }

    inline void setLittleEndianInt (juce::MemoryBlock& bytes, size_t offset, juce::uint32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + (size_t) i] = (char) ((value >> (8 * i)) & 0xff);
    }

    /**
        Makes a file undeletable for the test's duration: a read-only parent folder for an
        ordinary user, the immutable attribute for root (who ignores permissions). available()
        is false where neither works; the test then skips.
    */
    class ScopedUndeletable
    {
    public:
        explicit ScopedUndeletable (const juce::File& fileToProtect) : file (fileToProtect)
        {
            if (geteuid() != 0)
                ok = file.getParentDirectory().setReadOnly (true, false);
            else
                ok = run ("+i");
        }

        ~ScopedUndeletable()
        {
            if (geteuid() != 0)
                file.getParentDirectory().setReadOnly (false, false);
            else
                run ("-i");
        }

        bool available() const noexcept   { return ok; }

    private:
        bool run (const juce::String& flag) const
        {
            juce::ChildProcess chattr;
            return chattr.start (juce::StringArray { "chattr", flag, file.getFullPathName() })
                && chattr.waitForProcessToFinish (10000) && chattr.getExitCode() == 0;
        }

        juce::File file;
        bool ok = false;
    };

    /** A data folder as the products leave it: the preferences, a configuration, a preset folder. */
    inline void writeLiveData (const juce::File& live, const juce::String& flavour)
    {
        writeFile (live.getChildFile (LocalDataManager::markerFileName), "<VantrelLabs prefs=\"" + flavour + "\"/>");
        writeFile (live.getChildFile ("VNL Kavor XQ.conf"), "<VantrelLabs conf=\"" + flavour + "\"/>");
        writeFile (live.getChildFile ("Presets/" + flavour + ".xml"), "<preset name=\"" + flavour + "\"/>");
    }
}
