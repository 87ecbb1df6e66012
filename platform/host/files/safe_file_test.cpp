#include "platform/host/files/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        directory = fs::temp_directory_path() / ("safe_file_test_" + std::to_string(::getpid()));
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }
    std::string Path(const std::string& name) const { return (directory / name).string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    size_t Entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(directory), {}));
    }
    fs::path directory;
};

TEST_F(SafeFileTest, AReplacedFileKeepsItsModeAndNothingIsLeftBeside) {
    const std::string path = Path("page.png");
    std::ofstream(path) << "earlier";
    chmod(path.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(WriteWholeFile(path, "new bytes", &error)) << error;
    EXPECT_EQ(Read(path), "new bytes");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SafeFileTest, AFailedWriteLeavesWhatStoodThere) {
    std::string error;
    EXPECT_FALSE(WriteWholeFile(Path("missing/x.png"), "bytes", &error));
    EXPECT_NE(error.find("missing/x.png"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(Path("missing")));
    fs::create_directory(Path("a directory"));
    EXPECT_FALSE(WriteWholeFile(Path("a directory"), "bytes", &error));
    EXPECT_TRUE(fs::is_directory(Path("a directory")));
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SafeFileTest, ALinkIsFollowedToItsFileAndStaysALink) {
    std::ofstream(Path("real.txt")) << "earlier";
    fs::create_symlink("real.txt", Path("link.txt"));
    std::string error;
    ASSERT_TRUE(WriteWholeFile(Path("link.txt"), "through", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(Read(Path("real.txt")), "through");
    fs::create_symlink("nowhere.txt", Path("dangling.txt"));
    EXPECT_FALSE(WriteWholeFile(Path("dangling.txt"), "x", &error));
    EXPECT_FALSE(fs::exists(Path("nowhere.txt")));
}

TEST_F(SafeFileTest, NewFilesNeverReplaceEachOther) {
    std::string written, error;
    for (const char* bytes : {"one", "two", "three"}) {
        ASSERT_TRUE(WriteNewFile(Path("shot.png"), bytes, &written, &error)) << error;
        EXPECT_EQ(Read(written), bytes);
    }
    EXPECT_EQ(written, Path("shot-3.png"));
    EXPECT_EQ(Read(Path("shot.png")), "one");
    EXPECT_EQ(Read(Path("shot-2.png")), "two");
    EXPECT_EQ(Entries(), 3u);
}

TEST(NumberedName, TheNumberGoesBeforeTheExtension) {
    struct Case {
        const char* path;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {"shot.png", 1, "shot.png"}, {"shot.png", 2, "shot-2.png"}, {"dir.d/shot", 3, "dir.d/shot-3"},
        {".hidden", 2, ".hidden-2"}, {"a/.x", 2, "a/.x-2"},         {"a.b/c.tar.gz", 2, "a.b/c.tar-2.gz"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberedName(c.path, c.number), c.name) << c.path;
}

}  // namespace
