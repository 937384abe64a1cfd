// REAPER's vendor call that turns a text into a parameter's normalised value (VST2
// effVendorSpecific, index 27), with the 256-byte text buffer the host passes.
//
// Input: the first byte chooses the parameter number the host sends (-2 .. 253, so numbers
// outside the list come too); the rest fills the buffer, whose unused end is zero. An input of
// 256 or more bytes leaves no terminator inside the buffer.
// The answer must be "understood", the buffer must end within its 256 bytes, a text that is not
// terminated UTF-8 gets the empty answer, and a written answer must be the normalised value of
// that text: a number inside 0..1.

#include "FuzzSupport.h"

#include "framework/processor/VantrelLabsAudioProcessor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& processor = fuzzsupport::getProcessor();
    constexpr auto bufferSize = (size_t) VantrelLabsAudioProcessor::vendorTextBufferSize;
    const auto parameterNumber = (juce::pointer_sized_int) data[0] - 2;

    // A heap block of exactly the host's size: a read or write past it is seen.
    std::unique_ptr<char[]> buffer (new char[bufferSize]);
    std::memset (buffer.get(), 0, bufferSize);
    const auto textBytes = juce::jmin (size - 1, bufferSize);
    std::memcpy (buffer.get(), data + 1, textBytes);
    const auto textLength = strnlen (buffer.get(), bufferSize);

    // Only a terminated text of well-formed UTF-8 is one the call can read.
    const bool legible = textLength < bufferSize && juce::CharPointer_UTF8::isValidString (buffer.get(), (int) textLength);
    const auto text = legible ? juce::String::fromUTF8 (buffer.get(), (int) textLength) : juce::String();

    const auto answer = processor.handleVstManufacturerSpecific (VantrelLabsAudioProcessor::vendorTextToValue,
                                                                parameterNumber, buffer.get(), 0.0f);
    fuzzsupport::check (answer == VantrelLabsAudioProcessor::vendorCallAnswered, "the call is not answered");

    const auto length = strnlen (buffer.get(), bufferSize);
    fuzzsupport::check (length < bufferSize, "the answer does not end inside the buffer");

    // The same text read the way the hub reads it: the answer is that value or nothing.
    const int index = parameterNumber >= 0 && parameterNumber < processor.getHub().getParameterCount()
                          ? (int) parameterNumber : -1;
    float expected = 0.0f;
    const bool readable = legible && processor.getHub().parseParameterText (index, text, expected);

    if (! readable)
    {
        fuzzsupport::check (length == 0, "an unreadable text got an answer");
    }
    else
    {
        fuzzsupport::check (length > 0, "a readable text got no answer");
        char* end = nullptr;
        const auto written = std::strtod (buffer.get(), &end);
        fuzzsupport::check (end == buffer.get() + length, "the answer is not one number");
        fuzzsupport::check (std::isfinite (written) && written >= 0.0 && written <= 1.0, "the answer is outside 0..1");
        fuzzsupport::check (std::abs (written - (double) expected) <= 1.0e-6, "the answer is not the text's value");
    }

    // The stepped query on the same number answers yes or nothing.
    const auto stepped = processor.handleVstManufacturerSpecific (VantrelLabsAudioProcessor::vendorSteppedQuery,
                                                                 parameterNumber, nullptr, 0.0f);
    fuzzsupport::check (stepped == 0 || stepped == VantrelLabsAudioProcessor::vendorCallAnswered,
                        "the stepped query gives an unknown answer");

    fuzzsupport::checkParameters (processor);
    return 0;
}
