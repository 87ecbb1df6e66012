// Where an installed program finds its samples: beside its own bin directory,
// wherever the tree was put, and never from a build tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/host.h"

namespace fs = std::filesystem;

namespace {

class InstalledDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("installed_data_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // A program file at relative path below root.
    std::string Program(const std::string& path) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << "program";
        return (root / path).string();
    }
    // The data directory the installed layout puts beside bin/ of prefix.
    fs::path DataOf(const std::string& prefix) {
        const fs::path data =
            fs::weakly_canonical(root / prefix / ZL_INSTALL_BIN_NAME / ZL_INSTALL_DATA_FROM_BIN);
        fs::create_directories(data);
        return data;
    }
    fs::path root;
};

TEST_F(InstalledDataTest, FoundBesideTheBinDirectoryOfAnyPrefix) {
    const fs::path data = DataOf("opt/zl");
    EXPECT_EQ(InstalledDataDirectoryFor(Program(std::string("opt/zl/") + ZL_INSTALL_BIN_NAME + "/zandloop")),
              data.string());
}

TEST_F(InstalledDataTest, AProgramReachedThroughALinkFindsTheDataOfItsRealPlace) {
    const fs::path data       = DataOf("opt/zl");
    const std::string program = Program(std::string("opt/zl/") + ZL_INSTALL_BIN_NAME + "/zandloop");
    fs::create_directories(root / "elsewhere/bin");
    fs::create_symlink(program, root / "elsewhere/bin/Zandloop");
    EXPECT_EQ(InstalledDataDirectoryFor((root / "elsewhere/bin/Zandloop").string()), data.string());
}

TEST_F(InstalledDataTest, NoneForABuildTreeOrAnInstallWithoutData) {
    // A build tree's program sits in terminal/, never in bin/: data installed
    // into the build tree itself does not change what it reads.
    DataOf("build");
    EXPECT_EQ(InstalledDataDirectoryFor(Program("build/terminal/Zandloop")), "");
    EXPECT_EQ(InstalledDataDirectoryFor(Program(std::string("bare/") + ZL_INSTALL_BIN_NAME + "/zandloop")),
              "");
    EXPECT_EQ(InstalledDataDirectoryFor((root / "missing/bin/zandloop").string()), "");
    // This test program runs from the build tree.
    EXPECT_EQ(HostInstalledDataDirectory(), "");
}

}  // namespace
