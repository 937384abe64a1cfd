// The product hands its resources to the framework: EmbeddedResources' table is this library's
// generated one.

#include "framework/processor/EmbeddedResources.h"

#include "EmbeddedResourceData.h"

EmbeddedResources::Table EmbeddedResources::productTable() noexcept
{
    return { EmbeddedResourceData::getNamedResource, EmbeddedResourceData::namedResourceList,
             EmbeddedResourceData::namedResourceListSize };
}
