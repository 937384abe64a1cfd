#include "framework/processor/ProcessorRegistry.h"

ProcessorRegistry& ProcessorRegistry::getInstance()
{
    static ProcessorRegistry registry;
    return registry;
}
