#pragma once
// What a screen reader says for a key: its caption in words, where the caption is a short
// form ("BkSp", "PgUp") or a character that reads as nothing (the space bar).

#include <string>

namespace quovel {

std::string SpokenKeyName(const std::string& caption);

}  // namespace quovel
