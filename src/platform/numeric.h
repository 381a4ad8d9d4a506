#pragma once
// Number rules shared by every subsystem.

#include <cstdint>
#include <string>
#include <string_view>

namespace quovel {

// To the nearest integer, a value exactly halfway going to the even neighbour
// (2.5 -> 2, 3.5 -> 4). Values beyond the type saturate; NaN gives 0.
[[nodiscard]] std::int32_t RoundHalfEven32(double value);
[[nodiscard]] std::int16_t RoundHalfEven16(double value);
[[nodiscard]] double RoundHalfEven(double value);

// The value of the longest leading part of text that reads as a decimal number
// (optional sign, digits, a period as decimal separator), blanks ignored; 0 when none.
[[nodiscard]] double LeadingNumber(std::string_view text);

// Number to text: the general form (no leading blank, "4.5", "-120", "1035") of a
// single-precision value, shortest form that reads back to the same float.
[[nodiscard]] std::string NumberText(float value);
// The signed form: one blank before a number that is not negative (" 4.5").
[[nodiscard]] std::string SignedNumberText(float value);

}  // namespace quovel
