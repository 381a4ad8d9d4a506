#pragma once
// Whole-file access on a POSIX file system. A write goes to a temporary file in the same
// directory, is flushed to the disk and renamed over the old file, so that a crash or a
// full disk never leaves a truncated file behind.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace quovel {

class PosixFileStore final : public FileStore {
  public:
    bool Exists(const std::string& path) override;
    // Regular files only: a pipe or a device at the path reads as unreadable, never waits.
    Result<std::string> Read(const std::string& path, std::size_t maxBytes) override;
    // Writes through a symbolic link to the file it names, and fails when what is there is
    // not a regular file. Keeps an existing file's mode, with read and write for its owner.
    Result<> WriteAtomically(const std::string& path, std::string_view bytes) override;
    Result<> Delete(const std::string& path) override;
    Result<> Rename(const std::string& from, const std::string& to) override;
};

// Removes the temporary files that writes into the directory left behind when the program
// was killed between making and renaming them. Only while no other copy of the program can
// be writing there.
void RemoveStaleTemporaries(const std::string& directory);

}  // namespace quovel
