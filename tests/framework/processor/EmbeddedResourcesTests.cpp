/*
 * Checks the generated table of embedded resources against the files it was copied from and
 * against rules rebuilt here. A local copy of the naming rule and a search of the source list tie
 * each table entry to a file on disk. The bytes that getNamedResource returns for an entry must
 * equal that file's bytes. The two font entries are traced from table name to embedded name to
 * source file and their first bytes. The last tests give getNamedResource names that are absent,
 * or that only share this file's 31-multiplier hash with a real name, and expect a null pointer
 * and a size of 0.
 */
#include "framework/processor/EmbeddedResources.h"

#include "EmbeddedResourceData.h"
#include "EmbeddedResourceSources.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace
{

// Written here from the naming rule, independently of the generator: drop "-", then anything that is
// not a letter, a digit or "_" becomes "_".
std::string resourceNameFor (const std::string& fileName)
{
    std::string name;

    for (auto c : fileName)
    {
        // Hyphens are dropped, not replaced, so "opensans-regular-webfont.ttf" becomes
        // "opensansregularwebfont_ttf".
        if (c == '-')
            continue;

        // Only ASCII letters, digits and "_" pass, so each byte of a multibyte UTF-8 character
        // falls outside every range and becomes its own "_".
        const auto isWordCharacter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        name += isWordCharacter ? c : '_';
    }

    return name;
}

/** The file an embedded entry was copied from. */
juce::File sourceOf (const std::string& embeddedAs)
{
    // Linear search by embedded name; with no match the result is a default File with an empty
    // path, and loading from it fails the byte test's ASSERT_TRUE.
    for (const auto& source : EmbeddedResourceSources::sources)
        if (embeddedAs == source.embeddedAs)
            return juce::File (source.path);

    return {};
}

std::uint32_t nameHash (const std::string& name)
{
    std::uint32_t hash = 0;

    // The hash multiplies by 31 and adds each byte as unsigned, wrapping modulo 2^32; for "ab" it
    // is 97 * 31 + 98 = 3105.
    for (auto c : name)
        hash = hash * 31u + static_cast<unsigned char> (c);

    return hash;
}

// Another name with the same hash: raise one character by 1 and lower the next by 31, which leaves
// hash * 31 + c unchanged. Empty when no pair of printable characters allows it.
std::string nameWithSameHash (const std::string& name)
{
    // Example: "ab" becomes "b" followed by 98 - 31 = 67, which is 'C', giving "bC", whose hash is
    // 98 * 31 + 67 = 3105, the same as for "ab". The first usable pair wins.
    for (size_t i = 0; i + 1 < name.size(); ++i)
    {
        const int raised = name[i] + 1;
        const int lowered = name[i + 1] - 31;

        // Both new characters must stay between '!' and '~'. The second character must therefore
        // be at least '@' (64): letters and "_" qualify, but a digit never does.
        if (raised <= '~' && lowered >= '!')
        {
            auto other = name;
            other[i] = static_cast<char> (raised);
            other[i + 1] = static_cast<char> (lowered);
            return other;
        }
    }

    return {};
}

//==============================================================================
TEST (EmbeddedResources, NameRuleExamples)
{
    struct Case { const char* fileName; const char* resourceName; };
    const Case cases[] = {
        { "opensans-regular-webfont.ttf", "opensansregularwebfont_ttf" },
        { "background_100.png",           "background_100_png" },
        { "VNL Kavor XQ.xml",             "VNL_Kavor_XQ_xml" },
        { "ru_labels_utf8.txt",           "ru_labels_utf8_txt" },
    };

    // Pins the local rule to fixed outputs, so comparing the table against it in the next test
    // does not just compare the rule with itself.
    for (const auto& c : cases)
        EXPECT_EQ (resourceNameFor (c.fileName), c.resourceName) << c.fileName;
}

TEST (EmbeddedResources, EveryEntryHoldsTheBytesOfItsFile)
{
    // Without a non-empty table the loop would pass with no checks. Equal counts let entries and
    // sources pair up one for one.
    ASSERT_GT (EmbeddedResourceData::namedResourceListSize, 0);
    ASSERT_EQ ((size_t) EmbeddedResourceData::namedResourceListSize, std::size (EmbeddedResourceSources::sources));

    std::set<std::string> names;

    for (int i = 0; i < EmbeddedResourceData::namedResourceListSize; ++i)
    {
        const std::string name = EmbeddedResourceData::namedResourceList[i];
        const std::string fileName = EmbeddedResourceData::originalFilenames[i];
        // The trace names the source path, so a failure points at the file on disk; an entry with
        // no source shows an empty path.
        SCOPED_TRACE (name + " from " + sourceOf (fileName).getFullPathName().toStdString());

        EXPECT_EQ (name, resourceNameFor (fileName));
        // Names must be distinct, because a lookup by a repeated name can return only one entry's
        // bytes.
        EXPECT_TRUE (names.insert (name).second) << "name given twice";

        juce::MemoryBlock expected;
        ASSERT_TRUE (sourceOf (fileName).loadFileAsData (expected));

        // Starting at -1 makes a call that leaves size untouched fail the size check instead of
        // passing as an empty file.
        int size = -1;
        const auto* bytes = EmbeddedResources::getNamedResource (name.c_str(), size);
        ASSERT_NE (bytes, nullptr);
        ASSERT_EQ (static_cast<size_t> (size), expected.getSize());
        // The memcmp is reached only after the size ASSERT has passed, so it reads no further than
        // either buffer holds.
        EXPECT_EQ (std::memcmp (bytes, expected.getData(), expected.getSize()), 0);
    }
}

TEST (EmbeddedResources, TypefacesComeFromOpenSansUnderTheirNames)
{
    struct Case { const char* name; const char* fileName; const char* sourceFile; const char* data; int size; };
    const Case cases[] = {
        { "opensansregularwebfont_ttf",  "opensans-regular-webfont.ttf",  "OpenSans-Regular.ttf",
          EmbeddedResourceData::opensansregularwebfont_ttf,  EmbeddedResourceData::opensansregularwebfont_ttfSize },
        { "opensanssemiboldwebfont_ttf", "opensans-semibold-webfont.ttf", "OpenSans-Semibold.ttf",
          EmbeddedResourceData::opensanssemiboldwebfont_ttf, EmbeddedResourceData::opensanssemiboldwebfont_ttfSize },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The loop keeps the last match, and the ASSERT_GE below stops the case when the name is
        // not in the table.
        int index = -1;
        for (int i = 0; i < EmbeddedResourceData::namedResourceListSize; ++i)
            if (std::strcmp (EmbeddedResourceData::namedResourceList[i], c.name) == 0)
                index = i;

        ASSERT_GE (index, 0);
        EXPECT_STREQ (EmbeddedResourceData::originalFilenames[index], c.fileName);
        // The embedded name differs from the file on disk, so only the source list links each font
        // entry to its OpenSans file.
        EXPECT_EQ (sourceOf (c.fileName).getFileName(), c.sourceFile);

        // The named constants are the table's bytes, and the bytes are a TrueType font.
        int size = 0;
        // This compares pointers, not bytes: the lookup must return the named array itself, and
        // the size must equal its paired Size constant.
        EXPECT_EQ (EmbeddedResources::getNamedResource (c.name, size), c.data);
        EXPECT_EQ (size, c.size);
        // More than four bytes must be present before the four-byte header compare, so the memcmp
        // stays inside the data.
        ASSERT_GT (c.size, 4);
        const unsigned char trueTypeVersion[] = { 0x00, 0x01, 0x00, 0x00 };
        EXPECT_EQ (std::memcmp (c.data, trueTypeVersion, 4), 0);
    }
}

TEST (EmbeddedResources, NamesNotInTheTableGiveNothing)
{
    struct Case { const char* label; const char* name; };
    // The cases cover null and empty input, the file name before renaming, and near misses by
    // prefix, suffix and letter case. Lookup must therefore be an exact, case-sensitive match on
    // the whole string.
    const Case cases[] = {
        { "null name",           nullptr },
        { "empty name",          "" },
        { "source file name",    "opensans-regular-webfont.ttf" },
        { "unknown name",        "no_such_resource_png" },
        { "prefix of a name",    "opensansregularwebfont" },
        { "name with more",      "opensansregularwebfont_ttf_" },
        { "other case",          "OPENSANSREGULARWEBFONT_TTF" },
    };

    for (const auto& c : cases)
    {
        // A non-zero start shows that a failed lookup writes 0, rather than leaving size as it
        // was.
        int size = 12345;
        EXPECT_EQ (EmbeddedResources::getNamedResource (c.name, size), nullptr) << c.label;
        EXPECT_EQ (size, 0) << c.label;
    }
}

TEST (EmbeddedResources, NameSharingAHashWithAResourceGivesNothing)
{
    for (int i = 0; i < EmbeddedResourceData::namedResourceListSize; ++i)
    {
        const std::string name = EmbeddedResourceData::namedResourceList[i];
        const auto other = nameWithSameHash (name);
        // An empty result means the name has no usable pair; that fails here instead of testing
        // the empty name by accident.
        ASSERT_FALSE (other.empty()) << name;
        ASSERT_EQ (nameHash (other), nameHash (name)) << other;

        int size = 12345;
        EXPECT_EQ (EmbeddedResources::getNamedResource (other.c_str(), size), nullptr) << other << " for " << name;
        EXPECT_EQ (size, 0) << other;
    }
}

} // namespace
