// The leading-number reading that every dialog's boxes go through.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/numeric.h"

namespace quovel::testing {
namespace {

TEST(LeadingNumber, ReadsTheLongestLeadingDecimalAndWhatNoDoubleHoldsAtItsNearestEnd) {
    const double largest = std::numeric_limits<double>::max();
    const std::string tiny = "0." + std::string(400, '0') + "7";
    const std::string huge = std::string(400, '9');
    struct Case {
        std::string text;
        double want;
    };
    const Case cases[] = {
        {"4.5", 4.5},
        {" 2 seconds", 2},
        {"-.5", -0.5},
        {"+3", 3},
        {"1e9", 1},
        {"", 0},
        {"abc", 0},
        {".", 0},
        {"-", 0},
        {tiny, 0},
        {"-" + tiny, 0},
        {tiny + " seconds", 0},
        {"0000" + tiny.substr(1), 0},
        {huge, largest},
        {"-" + huge, -largest},
        {huge + "." + std::string(400, '0') + "1", largest},
        {"1" + tiny.substr(1), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.want) << c.text.substr(0, 20);
}

}  // namespace
}  // namespace quovel::testing
