// Display texts typed by the user or sent by the host, for every parameter (every kind the
// product has: plain, decibel, boolean, discrete, time, log-time, ratio, frequency), read by each
// entry that turns a text into a value: the parameter's own readers, the hub's, the host
// adapter's (VST3's text-to-value) and the editor's setValueFromText.
//
// Input: the first byte chooses the parameter (one number past each end stands for a host
// index outside the list); the rest is the text (read as JUCE reads a file: see toText).
// A reading that succeeds gives a finite value; a normalised value lies inside 0..1; a value
// set from a text lies inside the parameter's range; the text of that value can be written.

#include "FuzzSupport.h"

#include "framework/params/Parameter.h"
#include "framework/processor/HostParameterAdapter.h"

#include <cmath>

namespace
{
    void checkNormalised (float normalised, const char* what)
    {
        fuzzsupport::check (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f, what);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& processor = fuzzsupport::getProcessor();
    auto& hub = processor.getHub();
    const int count = hub.getParameterCount();
    const int index = (int) data[0] % (count + 2) - 1;   // -1 and count are outside the list
    const auto text = fuzzsupport::toText (data + 1, size - 1);

    // The hub answers an index outside the list for the shared "invalid" parameter.
    float normalised = 0.0f;

    if (hub.parseParameterText (index, text, normalised))
        checkNormalised (normalised, "the hub's reading is outside 0..1");

    if (index < 0 || index >= count)
        return 0;

    auto* parameter = hub.getParameter (index);
    const auto before = parameter->getValue();
    double value = 0.0;

    if (parameter->getValueFromText (text, value))
    {
        fuzzsupport::check (std::isfinite (value), "a text reads as a value that is not finite");
        parameter->getText (value);
        parameter->getTextWithUnit (value);
    }

    if (parameter->getValueFromTextWithUnit (text, value))
        fuzzsupport::check (std::isfinite (value), "a text with unit reads as a value that is not finite");

    if (parameter->getNormalisedFromText (text, normalised))
        checkNormalised (normalised, "a text reads as a normalised value outside 0..1");

    if (parameter->getNormalisedFromTextWithUnit (text, normalised))
        checkNormalised (normalised, "a text with unit reads as a normalised value outside 0..1");

    auto* adapter = processor.getAdapter (hub.getHostPosition (index));
    fuzzsupport::check (adapter != nullptr, "the parameter has no host adapter");
    const auto hostValue = adapter->getValueForText (text);
    checkNormalised (hostValue, "the host adapter's reading is outside 0..1");
    adapter->getText (hostValue, 1024);

    // The editor's entry: the value it sets stays in range, and the processor stays usable.
    const bool set = parameter->setValueFromText (text);
    fuzzsupport::check (set || parameter->getValue() == before, "a failed text changed the value");
    fuzzsupport::checkParameters (processor);
    parameter->getValueTextWithUnit();

    parameter->setValue (before, true);
    return 0;
}
