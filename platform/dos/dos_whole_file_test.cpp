#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/files/safe_file.h"
#include "platform/machine_test_support.h"

namespace {

namespace fs = std::filesystem;

// A machine whose current directory is a fresh temporary directory.
class WholeFile : public StartedMachine {
  protected:
    void Adjust(MachineProfile&) override {
        directory = NewScratchDirectory("zl-whole-file");
        before    = fs::current_path();
        fs::current_path(directory);
    }
    void TearDown() override {
        safeFileTemporaryTail = randomTail;
        StartedMachine::TearDown();
        fs::current_path(before);
        fs::remove_all(directory);
    }
    static void Make(const std::string& path, const std::string& contents) {
        std::ofstream(path, std::ios::binary) << contents;
    }
    static std::string Contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static mode_t Mode(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // The names in the directory, hidden ones included, in order.
    static std::string Listing(const std::string& at = ".") {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(at)) names.insert(entry.path().filename().string());
        std::string listing;
        for (const std::string& name : names) listing += name + " ";
        return listing;
    }
    fs::path directory, before;
    std::string (*randomTail)(int) = safeFileTemporaryTail;
};

// The temporary names of a save are "t0", "t1", ... after ".NAME.", so that a
// test can plant something at each of them beforehand.
std::string CountedTail(int attempt) { return "t" + std::to_string(attempt); }

// Every case saves "new" under a name after setting the directory up: the
// DOS error, and what the directory holds afterwards.
TEST_F(WholeFile, SaveCases) {
    struct Case {
        const char* what;
        void (*setUp)();
        const char* dosName;
        int error;
        void (*check)();
    };
    static const Case cases[] = {
        {"a new file", [] {}, "PAGES.ZLP", kDosOk,
         [] {
             EXPECT_EQ("new", Contents("PAGES.ZLP"));
             const mode_t mask = umask(0);
             umask(mask);
             EXPECT_EQ(0666 & ~mask, Mode("PAGES.ZLP"));
             EXPECT_EQ("PAGES.ZLP ", Listing());
         }},
        {"a mode-600 target keeps its mode",
         [] {
             Make("PAGES.ZLP", "earlier");
             chmod("PAGES.ZLP", 0600);
         },
         "pages.zlp", kDosOk,
         [] {
             EXPECT_EQ("new", Contents("PAGES.ZLP"));
             EXPECT_EQ(0600u, Mode("PAGES.ZLP"));
             EXPECT_EQ("PAGES.ZLP ", Listing());
         }},
        {"a symlinked target is written through and stays a link",
         [] {
             fs::create_directory("real");
             Make("real/PAGES.ZLP", "earlier");
             chmod("real/PAGES.ZLP", 0640);
             fs::create_symlink("real/PAGES.ZLP", "LINK.ZLP");
         },
         "LINK.ZLP", kDosOk,
         [] {
             EXPECT_TRUE(fs::is_symlink("LINK.ZLP"));
             EXPECT_EQ("new", Contents("real/PAGES.ZLP"));
             EXPECT_EQ(0640u, Mode("real/PAGES.ZLP"));
             EXPECT_EQ("LINK.ZLP real ", Listing());
             EXPECT_EQ("PAGES.ZLP ", Listing("real"));
         }},
        {"a user's file of the old fixed temporary name is left alone", [] { Make("ZANDLOOP.$$$", "mine"); },
         "PAGES.ZLP", kDosOk,
         [] {
             EXPECT_EQ("mine", Contents("ZANDLOOP.$$$"));
             EXPECT_EQ("new", Contents("PAGES.ZLP"));
         }},
        {"a link planted at the old fixed temporary name is not followed",
         [] {
             Make("victim", "outside");
             fs::create_symlink("victim", "ZANDLOOP.$$$");
         },
         "PAGES.ZLP", kDosOk,
         [] {
             EXPECT_EQ("outside", Contents("victim"));
             EXPECT_TRUE(fs::is_symlink("ZANDLOOP.$$$"));
             EXPECT_EQ("new", Contents("PAGES.ZLP"));
         }},
        {"links planted at every temporary name tried but one",
         [] {
             safeFileTemporaryTail = CountedTail;
             Make("victim", "outside");
             for (int i = 0; i < 5; ++i) fs::create_symlink("victim", ".PAGES.ZLP.t" + std::to_string(i));
             fs::create_symlink("nowhere", ".PAGES.ZLP.t5");  // one that leads nowhere
             Make(".PAGES.ZLP.t6", "a file");
         },
         "PAGES.ZLP", kDosOk,
         [] {
             EXPECT_EQ("outside", Contents("victim"));
             EXPECT_FALSE(fs::exists("nowhere"));
             EXPECT_EQ("a file", Contents(".PAGES.ZLP.t6"));
             for (int i = 0; i < 6; ++i) EXPECT_TRUE(fs::is_symlink(".PAGES.ZLP.t" + std::to_string(i))) << i;
             EXPECT_EQ("new", Contents("PAGES.ZLP"));
             EXPECT_FALSE(fs::exists(".PAGES.ZLP.t7")) << "the one used took the target's place";
         }},
        {"a read-only file is refused",
         [] {
             Make("PAGES.ZLP", "earlier");
             chmod("PAGES.ZLP", 0444);
         },
         "PAGES.ZLP", kDosAccessDenied, [] { EXPECT_EQ("earlier", Contents("PAGES.ZLP")); }},
        {"a directory is refused", [] { fs::create_directory("PAGES.ZLP"); }, "PAGES.ZLP", kDosAccessDenied,
         [] { EXPECT_TRUE(fs::is_directory("PAGES.ZLP")); }},
        {"a link that leads nowhere makes nothing", [] { fs::create_symlink("elsewhere", "PAGES.ZLP"); },
         "PAGES.ZLP", kDosFileNotFound,
         [] {
             EXPECT_FALSE(fs::exists("elsewhere"));
             EXPECT_TRUE(fs::is_symlink("PAGES.ZLP"));
         }},
        {"a directory that is not there", [] {}, "NOWHERE\\PAGES.ZLP", kDosPathNotFound,
         [] { EXPECT_EQ("", Listing()); }},
        {"/dev/full is written in place and fails", [] {}, "/dev/full", kDosDiskFull,
         [] { EXPECT_TRUE(fs::is_character_file("/dev/full")); }},
        {"/dev/null is written in place", [] {}, "/dev/null", kDosOk,
         [] { EXPECT_TRUE(fs::is_character_file("/dev/null")); }},
        {"the DOS device NUL", [] {}, "C:\\NUL.ZLP", kDosOk, [] { EXPECT_EQ("", Listing()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<fs::path> earlier;
        for (const auto& entry : fs::directory_iterator(".")) earlier.push_back(entry.path());
        for (const fs::path& entry : earlier) fs::remove_all(entry);
        safeFileTemporaryTail = randomTail;
        c.setUp();
        EXPECT_EQ(c.error, DosWriteWholeFile(c.dosName, "new"));
        c.check();
    }
}

// A file size limit makes the disk full from the process's point of view.
TEST_F(WholeFile, AFullDiskKeepsTheEarlierFileAndLeavesNothingBeside) {
    Make("PAGES.ZLP", "earlier");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit   = old;
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    const int error = DosWriteWholeFile("PAGES.ZLP", std::string(1000, 'n'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(kDosDiskFull, error);
    EXPECT_EQ("earlier", Contents("PAGES.ZLP"));
    EXPECT_EQ("PAGES.ZLP ", Listing());
}

// Two programs saving in one directory at the same moment: each file holds
// its own pages whole, and one name saved by both holds one of the two whole.
TEST_F(WholeFile, TwoSavingAtOnceNeverMixTheirFiles) {
    const std::string a(200000, 'a'), b(200000, 'b');
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            const std::string& bytes = child == 0 ? a : b;
            const std::string own    = child == 0 ? "A.ZLP" : "B.ZLP";
            bool good                = true;
            for (int round = 0; round < 50; ++round) {
                good = good && DosWriteWholeFile(own, bytes) == kDosOk;
                good = good && DosWriteWholeFile("BOTH.ZLP", bytes) == kDosOk;
            }
            _exit(good ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(a, Contents("A.ZLP"));
    EXPECT_EQ(b, Contents("B.ZLP"));
    const std::string both = Contents("BOTH.ZLP");
    EXPECT_TRUE(both == a || both == b);
    EXPECT_EQ("A.ZLP B.ZLP BOTH.ZLP ", Listing());
}

// Ended by SIGKILL at any moment of a save: the file is the old or the new
// one, whole; at most the new file's own temporary name is left beside it.
TEST_F(WholeFile, KilledAtAnyMomentTheFileIsOldOrNew) {
    const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
    ASSERT_EQ(kDosOk, DosWriteWholeFile("PAGES.ZLP", a));
    std::mt19937 random(22);
    for (int round = 0; round < 30; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int save = 0;; ++save) DosWriteWholeFile("PAGES.ZLP", save % 2 ? a : b);
        }
        usleep(static_cast<useconds_t>(random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        const std::string now = Contents("PAGES.ZLP");
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "PAGES.ZLP" || name.rfind(".PAGES.ZLP.", 0) == 0) << name;
    }
}

}  // namespace
