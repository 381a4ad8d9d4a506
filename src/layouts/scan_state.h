#pragma once
// The scanning state machine: the rows and keys the highlight steps over on the keyboard
// and page on show, where one step takes it, and what a selection means. It draws nothing,
// runs no timer and asks no platform; the scanning step and key activation act on its
// answers.

#include <cstdint>
#include <optional>
#include <span>

#include "core/program_state.h"

namespace quovel {

// One row the highlight steps along: the keys First, First + 1, ..., First + Count - 1,
// left to right.
struct ScanRowKeys {
    int First = 0;
    int Count = 0;
    bool operator==(const ScanRowKeys&) const = default;
};

// The rows of one keyboard and page, row 0 at the top; the suggestion row first while it
// shows, its keys named by their key numbers (QuovelM::SuggestionNumber). The QWERTY keyboard steps
// over the rows of its arrangement, leaving out the gaps of its grid. A keyboard the highlight
// cannot step over (an unknown type, a custom keyboard without keys) has no rows.
class ScanTable {
  public:
    // The keyboard and page the state shows.
    static ScanTable Of(const ProgramState& state);
    // The keyboard of this type on its special-keys page, or on its character page.
    static ScanTable Of(std::int16_t keyboardType, bool specialKeys, int customRows,
                        int customColumns);

    int Rows() const;
    // row: 0 to Rows() - 1.
    ScanRowKeys Row(int row) const;
    int KeyAt(int row, int column) const { return Row(row).First + column; }
    bool Holds(int key) const;

  private:
    int KeyRows() const;

    std::span<const ScanRowKeys> m_listed;
    int m_customRows = 0, m_customColumns = 0;
    // The suggestion row, while it shows, is row 0; the keys' rows follow it.
    bool m_suggestionRow = false;
};

// Whether a selection may type key index: a key of the keyboard on show, on either of
// its pages. After a keyboard change the highlight may still name a key of the old one
// until the next step.
bool IsScanKey(const ProgramState& state, int index);

// One step of the highlight: moves ScanRow, ScanColumn, ScanKey and the row passes on.
// True when the highlight is to be laid over ScanKey; false when the key phase reached its
// pass limit, and the highlight stays on the row's last key for this step.
bool StepScan(ProgramState& state, std::int16_t& rowPassCount);

enum class SelectionBy { Click, Hover };

// A selection while scanning, now in seconds since midnight: moves the scan state on and
// gives the key to type, or nothing when the selection chose a row or the highlight names
// no key of the keyboard on show.
std::optional<int> SelectScannedKey(ProgramState& state, double now, SelectionBy by);

}  // namespace quovel
