#include "EmbeddedResources.h"

#include <cstring>

namespace EmbeddedResources
{
    namespace
    {
        // The same hash the generator stores in the table: hash * 31 + byte, wrapping at 32 bits.
        std::uint32_t hashName (const char* name)
        {
            std::uint32_t hash = 0;

            for (auto* c = name; *c != 0; ++c)
                hash = hash * 31u + static_cast<unsigned char> (*c);

            return hash;
        }
    }

    const char* getNamedResource (const char* resourceNameUtf8, int& dataSizeInBytes)
    {
        dataSizeInBytes = 0;

        if (resourceNameUtf8 == nullptr || *resourceNameUtf8 == 0)
            return nullptr;

        const auto hash = hashName (resourceNameUtf8);

        for (int i = 0; i < namedResourceListSize; ++i)
        {
            // The hash only narrows the search: different names can share one, so the name decides.
            if (Table::nameHashes[i] == hash && std::strcmp (namedResourceList[i], resourceNameUtf8) == 0)
            {
                dataSizeInBytes = Table::sizes[i];
                return reinterpret_cast<const char*> (Table::data[i]);
            }
        }

        return nullptr;
    }
}
