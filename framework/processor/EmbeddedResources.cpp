/*
 * Wraps the product's generated lookup so that a resource is returned only when its exact name is
 * listed in the product table.
 */
#include "EmbeddedResources.h"

#include <cstring>

namespace EmbeddedResources
{
    const char* getNamedResource (const char* resourceNameUtf8, int& dataSizeInBytes)
    {
        // Zeroed first so that every early return reports a size of 0.
        dataSizeInBytes = 0;

        if (resourceNameUtf8 == nullptr || *resourceNameUtf8 == 0)
            return nullptr;

        const auto table = productTable();
        int size = 0;
        const char* data = table.getNamedResource (resourceNameUtf8, size);

        if (data == nullptr)
            return nullptr;

        for (int i = 0; i < table.count; ++i)
        {
            if (std::strcmp (table.names[i], resourceNameUtf8) == 0)
            {
                dataSizeInBytes = size;
                return data;
            }
        }

        return nullptr;
    }
}
