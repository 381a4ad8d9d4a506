#pragma once
// Where the program looks for the files it ships (the manual, the web-link page): the
// user's own data directory first, so that a copy there wins, then the system's data
// directories, then the place the program was installed to, and last the source tree when
// the program runs from its build tree. The user's data directory stays the one home of
// the files the program writes (the custom keyboard); this list is only read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quovel {

// The places that do not come from the environment. Empty fields are left out.
struct DataSearchPlaces {
    // The directory of the running binary.
    std::string ProgramDirectory = {};
    // The program's data directory relative to ProgramDirectory in an installed tree
    // ("../share/quovel"): right for any prefix the files were installed or packaged into.
    std::string InstalledRelativeToProgram = {};
    // <prefix>/share/quovel of the prefix the build was configured for.
    std::string InstalledDataDirectory = {};
    // Where the build tree puts the binary, and the source tree's data folder: the latter
    // counts only when the program runs from the former, so an installed program never
    // reads the tree it was built from.
    std::string BuildDirectory = {};
    std::string SourceDataDirectory = {};
};

// The places of this build, as configured, and the directory of the running binary.
DataSearchPlaces BuiltInDataSearchPlaces();

// The directories to search, most personal first, each ending in '/' and named once:
// $XDG_DATA_HOME/quovel (else ~/.local/share/quovel), each $XDG_DATA_DIRS entry + /quovel
// (else /usr/local/share/quovel and /usr/share/quovel), then the places above. Relative
// entries of the XDG variables are ignored, as the XDG base directories require.
std::vector<std::string> DataDirectories(const DataSearchPlaces& places);

// The path of the first regular file of that name in the directories, or nullopt.
std::optional<std::string> FindDataFile(const std::vector<std::string>& directories,
                                        std::string_view name);

}  // namespace quovel
