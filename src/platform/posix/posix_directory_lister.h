#pragma once
// The folders and programs of a POSIX file system, for the directory and file lists. A
// program is a regular file (or a link to one) that this user may execute; names that
// begin with a period are hidden, as file managers hide them.

#include <string>
#include <vector>

#include "platform/services.h"

namespace quovel {

class PosixDirectoryLister final : public DirectoryLister {
  public:
    std::string CurrentDirectory() override;
    std::string ProgramPattern() override { return "*"; }
    std::vector<std::string> Folders(const std::string& path) override;
    std::vector<std::string> Programs(const std::string& path, const std::string& pattern) override;
};

}  // namespace quovel
