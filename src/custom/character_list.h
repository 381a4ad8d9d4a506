#pragma once
// The designer's list of what a key can be given: 250 base entries (the key names and the
// characters 33 to 254 of the code page), then the same entries with "Alt+", "Ctr+" and
// "Sh+" in front.

#include <string>
#include <vector>

namespace quovel {

inline constexpr int kBaseEntries = 250;
inline constexpr int kCharacterListEntries = 4 * kBaseEntries;

// The 1000 entries, in the list's order.
[[nodiscard]] const std::vector<std::string>& CharacterList();

// The caption a key gets for a list entry: "Space" is the blank of the space bar and "&"
// the doubled ampersand a caption needs; every other entry is the caption as it stands.
[[nodiscard]] std::string CaptionOfEntry(const std::string& entry);

}  // namespace quovel
