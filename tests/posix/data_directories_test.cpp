// The data directories on a real file system: the user's copies come before the system's,
// the system's before the installed program's, and the source tree only for the binary in
// the build tree.

#include "platform/posix/data_directories.h"

#include "posix_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quovel {
namespace {

namespace fs = std::filesystem;
using testing::ScopedVariable;
using testing::TemporaryDirectory;

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::optional<std::string> Contents(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DataDirectories, RunFromTheUserOverTheSystemAndTheInstalledProgramToTheBuildTree) {
    TemporaryDirectory dir;
    ScopedVariable dataHome("XDG_DATA_HOME", dir / "home/data/");
    ScopedVariable dataDirs("XDG_DATA_DIRS",
                            dir / "first:relative/is/ignored::" + dir / "second//");
    const DataSearchPlaces places{
        .ProgramDirectory = dir.Made("build"),
        .InstalledRelativeToProgram = "../share/quovel",
        .InstalledDataDirectory = "/opt/quovel/share/quovel",
        .BuildDirectory = dir / "build/.",
        .SourceDataDirectory = dir / "source/data",
    };

    EXPECT_EQ(DataDirectories(places), (std::vector<std::string>{
                                           dir / "home/data/quovel/",
                                           dir / "first/quovel/",
                                           dir / "second/quovel/",
                                           dir / "share/quovel/",
                                           "/opt/quovel/share/quovel/",
                                           dir / "source/data/",
                                       }));
}

TEST(DataDirectories, DefaultUnderHomeAndUsrAndNameEachDirectoryOnce) {
    TemporaryDirectory dir;
    ScopedVariable home("HOME", dir.Path());
    ScopedVariable dataHome("XDG_DATA_HOME", "relative/is/ignored");
    ScopedVariable dataDirs("XDG_DATA_DIRS", "");
    // Installed under /usr: both installed places are the system's own directory. The
    // binary is not the build tree's, so the source tree stays out.
    const DataSearchPlaces places{
        .ProgramDirectory = "/usr/bin",
        .InstalledRelativeToProgram = "../share/quovel",
        .InstalledDataDirectory = "/usr/share/quovel/",
        .BuildDirectory = dir.Made("build"),
        .SourceDataDirectory = dir / "source/data",
    };

    EXPECT_EQ(DataDirectories(places), (std::vector<std::string>{
                                           dir / ".local/share/quovel/",
                                           "/usr/local/share/quovel/",
                                           "/usr/share/quovel/",
                                       }));
}

TEST(DataDirectories, TheFirstDirectoryWithTheFileGivesIt) {
    TemporaryDirectory dir;
    ScopedVariable dataHome("XDG_DATA_HOME", dir / "home");
    ScopedVariable dataDirs("XDG_DATA_DIRS", dir / "system");
    const DataSearchPlaces places{.InstalledDataDirectory = dir.Made("prefix/share/quovel")};
    dir.Made("home/quovel");
    Put(dir / "prefix/share/quovel/quovel32.txt", "shipped");
    // Something that is not a file is passed over.
    dir.Made("system/quovel/quovel32.txt");
    const std::vector<std::string> directories = DataDirectories(places);

    EXPECT_EQ(Contents(FindDataFile(directories, "quovel32.txt")), "shipped");
    Put(dir / "home/quovel/quovel32.txt", "the user's own");
    EXPECT_EQ(Contents(FindDataFile(directories, "quovel32.txt")), "the user's own");
    EXPECT_EQ(FindDataFile(directories, "Pointer.html"), std::nullopt);
}

// The build hands its places in: a build that lost them would look only in the
// environment's directories, and an installed program would not find its files.
TEST(DataDirectories, TheBuiltInPlacesAreThoseOfThisBuild) {
    const DataSearchPlaces places = BuiltInDataSearchPlaces();
    EXPECT_TRUE(fs::exists(places.ProgramDirectory + "/quovel_posix_tests"))
        << places.ProgramDirectory;
    EXPECT_TRUE(places.InstalledRelativeToProgram.ends_with("/quovel"))
        << places.InstalledRelativeToProgram;
    EXPECT_TRUE(places.InstalledDataDirectory.starts_with("/") &&
                places.InstalledDataDirectory.ends_with("/quovel"))
        << places.InstalledDataDirectory;
#if QUOVEL_SOURCE_DATA
    EXPECT_TRUE(fs::exists(places.BuildDirectory + "/CMakeCache.txt")) << places.BuildDirectory;
    EXPECT_TRUE(fs::exists(places.SourceDataDirectory + "/io.github.quovel.Quovel.desktop"))
        << places.SourceDataDirectory;
#else
    // A package build knows neither tree, so that its binary names no folder of the builder.
    EXPECT_EQ(places.BuildDirectory, "");
    EXPECT_EQ(places.SourceDataDirectory, "");
#endif
}

}  // namespace
}  // namespace quovel
