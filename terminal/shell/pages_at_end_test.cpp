#include "terminal/shell/pages_at_end.h"

#include <optional>
#include <set>

#include "terminal/pages/page_file.h"
#include "terminal/pages/pages_test_support.h"
#include "terminal/shell/main_block.h"

namespace {

class PagesAtEndTest : public PagesTest {
  protected:
    // An empty scratch directory but for the directory D.D, which no save can replace.
    void FreshDirectory() {
        for (const auto& entry : std::filesystem::directory_iterator(scratch))
            std::filesystem::remove_all(entry);
        std::filesystem::create_directory(scratch / "D.D");
    }
    static std::vector<uint8_t> StoreAsFile() {
        const std::string bytes = StoredPagesAsFile();
        return {bytes.begin(), bytes.end()};
    }
};

TEST(RecoveryFileName, EachIsAnEightThreeNameOfItsOwn) {
    const struct {
        int number;
        const char* name;
    } cases[] = {
        {0, "HERSTEL.ZLP"},  {1, "HERSTEL1.ZLP"},  {9, "HERSTEL9.ZLP"},  {10, "HERST10.ZLP"},
        {99, "HERST99.ZLP"}, {100, "HERS100.ZLP"}, {999, "HERS999.ZLP"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.name, RecoveryFileName(c.number)) << c.number;
    std::set<std::string> names;
    for (int number = 0; number < kRecoveryNames; ++number) {
        const std::string name = RecoveryFileName(number);
        EXPECT_LE(name.find('.'), 8u) << name;
        EXPECT_EQ(".ZLP", name.substr(name.find('.'))) << name;
        names.insert(name);
    }
    EXPECT_EQ(static_cast<size_t>(kRecoveryNames), names.size());
}

// Recovery files of earlier ends, in either letter case, are never written over.
TEST_F(PagesAtEndTest, ARecoveryFileTakesTheFirstFreeName) {
    WriteBytes("HERSTEL.ZLP", {'0'});
    for (int number = 1; number <= 9; ++number)
        WriteBytes(number % 2 ? RecoveryFileName(number) : "herstel" + std::to_string(number) + ".zlp",
                   {static_cast<uint8_t>('0' + number)});
    StoreNumbered(2);
    PageStore.modified     = true;
    const EndOfPages pages = KeepPagesForRecovery();
    EXPECT_EQ(PagesAtEnd::kInRecovery, pages.state);
    EXPECT_EQ("HERST10.ZLP", pages.recovery);
    EXPECT_EQ(2u * kPageBytes, FileBytes("HERST10.ZLP").size());
    EXPECT_EQ(std::vector<uint8_t>{'0'}, FileBytes("HERSTEL.ZLP"));
    EXPECT_EQ(std::vector<uint8_t>{'4'}, FileBytes("herstel4.zlp"));
    EXPECT_EQ(std::vector<uint8_t>{'9'}, FileBytes("HERSTEL9.ZLP"));
    EXPECT_FALSE(PageStore.modified);
}

TEST_F(PagesAtEndTest, WithEveryNameTakenTheRecoverySaysSo) {
    for (int number = 0; number < kRecoveryNames; ++number) WriteBytes(RecoveryFileName(number), {'x'});
    StoreNumbered(1);
    PageStore.modified     = true;
    const EndOfPages pages = KeepPagesForRecovery();
    EXPECT_EQ(PagesAtEnd::kLost, pages.state);
    EXPECT_TRUE(pages.noFreeName);
    EXPECT_EQ(std::vector<uint8_t>{'x'}, FileBytes("HERS999.ZLP"));
    testing::internal::CaptureStdout();
    SayWhereThePagesAre(pages);
    EXPECT_EQ("Geen vrije naam voor niet bewaarde pagina's: HERSTEL.ZLP .. HERS999.ZLP bestaan al\n",
              testing::internal::GetCapturedStdout());
}

// The offer at the end, as the user answers it. "D.D" is a directory, so a
// save under that name fails; the key after a failure is read by the wait.
TEST_F(PagesAtEndTest, AFailedSaveAtTheEndIsOfferedAgainThenKeptForRecovery) {
    const struct {
        const char* typed;
        PagesAtEnd state;
        const char* savedIn;  // the file that holds the pages afterwards, or ""
    } cases[] = {
        {"\r", PagesAtEnd::kSafe, ""},  // declined at once: as ever
        {"OK\r", PagesAtEnd::kSafe, "OK.ZLP"},
        {"D.D\rqOK\r", PagesAtEnd::kSafe, "OK.ZLP"},               // a good name at the second offer
        {"D.D\rq\r", PagesAtEnd::kInRecovery, "HERSTEL.ZLP"},      // given up after a failure
        {"D.D\rqD.D\rq", PagesAtEnd::kInRecovery, "HERSTEL.ZLP"},  // two failures
    };
    for (const auto& c : cases) {
        FreshDirectory();
        ClearBiosKeyBuffer();
        ResetPageStore();
        StoreNumbered(3);
        PageStore.modified                = true;
        const std::vector<uint8_t> stored = StoreAsFile();
        Type(c.typed);
        const EndOfPages pages = OfferSaveAtEnd();
        EXPECT_EQ(c.state, pages.state) << c.typed;
        EXPECT_FALSE(BiosKeyWaiting()) << c.typed << ": every key was read";
        if (*c.savedIn) {
            EXPECT_EQ(stored, FileBytes(c.savedIn)) << c.typed;
        }
        if (c.state == PagesAtEnd::kInRecovery) {
            EXPECT_EQ(c.savedIn, pages.recovery);
        } else {
            EXPECT_FALSE(std::filesystem::exists("HERSTEL.ZLP")) << c.typed;
        }
    }
}

TEST_F(PagesAtEndTest, TheEndSaysWhereThePagesWentAndEndsWithItsCode) {
    const struct {
        const char* typed;
        bool diskFull;
        int exitCode;
        const char* said;
    } cases[] = {
        {"OK\r", false, 0, ""},
        {"\r", false, 0, ""},
        {"D.D\rq\r", false, kExitPagesInRecovery, "Niet bewaarde pagina's staan in HERSTEL.ZLP\n"},
        {"OK\rq\r", true, kExitPagesNotKept,
         "Niet bewaarde pagina's konden niet in HERSTEL.ZLP geschreven worden\n"},
    };
    for (const auto& c : cases) {
        FreshDirectory();
        OpenTestPort();
        ClearBiosKeyBuffer();
        ResetPageStore();
        StoreNumbered(2);
        PageStore.modified = true;
        Type(c.typed);
        testing::internal::CaptureStdout();
        std::optional<FileSizeLimit> full;
        if (c.diskFull) full.emplace(kPageBytes);
        const int code = ShutDown();
        full.reset();
        EXPECT_EQ(std::string(c.said) + "Zandloop correct afgesloten.\n",
                  testing::internal::GetCapturedStdout())
            << c.typed;
        EXPECT_EQ(c.exitCode, code) << c.typed;
        EXPECT_EQ(0, PageStore.count) << "the pages are freed";
    }
}

}  // namespace
