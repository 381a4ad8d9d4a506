#include "platform/numeric.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quovel {

double RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5) return floor + 1;
    if (fraction < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

namespace {
template <class Int>
Int RoundSaturating(double value) {
    const double rounded = RoundHalfEven(value);
    if (rounded >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(rounded);
}
}  // namespace

std::int32_t RoundHalfEven32(double value) {
    return RoundSaturating<std::int32_t>(value);
}
std::int16_t RoundHalfEven16(double value) {
    return RoundSaturating<std::int16_t>(value);
}

double LeadingNumber(std::string_view text) {
    std::string compact;
    for (char c : text)
        if (c != ' ' && c != '\t') compact += c;
    std::size_t end = 0;
    if (end < compact.size() && (compact[end] == '+' || compact[end] == '-')) ++end;
    const std::size_t digitsStart = end;
    while (end < compact.size() && compact[end] >= '0' && compact[end] <= '9') ++end;
    if (end < compact.size() && compact[end] == '.') {
        ++end;
        while (end < compact.size() && compact[end] >= '0' && compact[end] <= '9') ++end;
    }
    if (end == digitsStart || (end == digitsStart + 1 && compact[digitsStart] == '.')) return 0;
    std::string number = compact.substr(0, end);
    if (number[0] == '+') number.erase(0, 1);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Without an exponent a number is out of range either by a whole part too long
        // (it reads as the largest value) or by a fraction too small (it reads as 0).
        const std::size_t point = number.find('.');
        const bool tooSmall =
            point != std::string::npos && number.find_first_of("123456789") > point;
        if (tooSmall) return 0;
        return number[0] == '-' ? -std::numeric_limits<double>::max()
                                : std::numeric_limits<double>::max();
    }
    return result.ec == std::errc() ? value : 0;
}

std::string NumberText(float value) {
    if (value == 0) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // to_chars may choose an exponent form; the toolkit's number text never does for
    // the magnitudes stored here, so spell it out in fixed form.
    if (text.find('e') != std::string::npos) {
        const auto fixed =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        text.assign(buffer, fixed.ptr);
    }
    return text;
}

std::string SignedNumberText(float value) {
    const std::string text = NumberText(value);
    return value < 0 ? text : " " + text;
}

}  // namespace quovel
