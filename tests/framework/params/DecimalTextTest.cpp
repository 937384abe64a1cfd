/*
 * Tests readDecimalText: it sets the value only for finite numbers whose exponent it can read,
 * accepting leading spaces and trailing text such as a unit, and otherwise refuses and leaves the
 * value alone.
 */
#include "framework/params/DecimalText.h"

#include <gtest/gtest.h>

TEST (DecimalText, ReadsNumbersAndRefusesWhatIsNotFiniteOrHasAnExponentTooLongForAnInt)
{
    struct Case { const char* text; bool readable; double expected; };
    const Case cases[] = {
        { "2.5",              true,  2.5 },
        { "  -40.0 dB",       true,  -40.0 },
        { "1e300",            true,  1.0e300 },
        { "2e0000000005",     true,  2.0e5 },      // leading zeros of an exponent are no digits
        { "3e123456789",      false, 0.0 },        // nine digits: infinity
        { "1e400",            false, 0.0 },
        { "2e1234567890",     false, 0.0 },        // ten digits would overflow the reader's int
        { "2e-1234567890",    false, 0.0 },
        { "2e+77777777777777", false, 0.0 },
    };

    for (const auto& c : cases)
    {
        // Starts at -1 so the second check can tell that a refused text left the value untouched.
        double value = -1.0;
        EXPECT_EQ (readDecimalText (c.text, value), c.readable) << c.text;
        EXPECT_DOUBLE_EQ (value, c.readable ? c.expected : -1.0) << c.text;
    }
}
