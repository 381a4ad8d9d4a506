#pragma once
// Which keys each keyboard type has, their indexes and captions.

#include <string>

#include "core/program.h"

namespace quovel {

// Creates and captions the key buttons of KeyboardType; only key 0 may exist before.
void SetUpKeys(Program& program);

// The caption the Full keyboard gives key index (0..120).
std::string FullKeyCaption(int index);

}  // namespace quovel
