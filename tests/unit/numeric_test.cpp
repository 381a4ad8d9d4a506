// The leading-number reading that every dialog's boxes go through.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/numeric.h"

namespace quovel::testing {
namespace {

TEST(LeadingNumber, ReadsTheLongestLeadingDecimalAndWhatNoDoubleHoldsAtItsNearestEnd) {
    const double largest = std::numeric_limits<double>::max();
    const std::string zeros(400, '0');
    const std::string tiny = std::string("0.").append(zeros).append("7");
    const std::string huge(400, '9');
    // Built by appending: GCC 12 warns falsely about a literal in front of a temporary.
    const auto joined = [](std::string front, const std::string& back) {
        return front.append(back);
    };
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
        {joined("-", tiny), 0},
        {joined(tiny, " seconds"), 0},
        {joined("0000", tiny.substr(1)), 0},
        {huge, largest},
        {joined("-", huge), -largest},
        {joined(huge, joined(".", joined(zeros, "1"))), largest},
        {joined("1", tiny.substr(1)), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.want) << c.text.substr(0, 20);
}

}  // namespace
}  // namespace quovel::testing
