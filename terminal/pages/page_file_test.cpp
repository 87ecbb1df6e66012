#include "terminal/pages/page_file.h"

#include "terminal/pages/page_dialogues.h"
#include "terminal/pages/page_store.h"
#include "terminal/pages/pages_test_support.h"

namespace {

using PageFileTest = PagesTest;

std::vector<uint8_t> StoreBytes() {
    std::vector<uint8_t> bytes;
    for (int i = 1; i <= PageStore.count; ++i)
        bytes.insert(bytes.end(), StoredPage(i).cells, StoredPage(i).cells + kPageBytes);
    return bytes;
}

size_t EntriesHere() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("."), {}));
}

bool RowHolds(int row, const std::string& text) { return RowText(row).find(text) != std::string::npos; }

TEST_F(PageFileTest, SavedStoreLoadsBackByteForByte) {
    std::mt19937 random(10);
    for (int n : {1, 3, 37, 100}) {
        ResetPageStore();
        for (int i = 0; i < n; ++i) Store(RandomPage(random));
        PageStore.modified                = true;
        const std::vector<uint8_t> stored = StoreBytes();

        Type("test\r");
        ASSERT_EQ(PageSave::kWritten, SavePages()) << n;
        EXPECT_EQ(stored, FileBytes("test.ZLP")) << n << " pages, page 1 first, nothing else";

        ResetPageStore();
        Type("TEST\r");
        LoadDialogue(LoadVariant::kReplace);
        EXPECT_EQ(n, PageStore.count);
        EXPECT_EQ(1, PageStore.current);
        EXPECT_FALSE(PageStore.modified);
        EXPECT_EQ(stored, StoreBytes()) << n << " pages, link rows included";
    }
}

TEST_F(PageFileTest, SaveListsEachPageAndCountsThem) {
    StoreNumbered(3);
    StoredPage(2).cells[5] = 0xC1;  // an attribute in a listed row is written as stored
    Type("TEST\r");
    ASSERT_EQ(PageSave::kWritten, SavePages());
    EXPECT_EQ(2880u, FileBytes("TEST.ZLP").size());
    EXPECT_EQ("\033E3\033Cpagina's geschreven", RowText(4));
    EXPECT_EQ("page 1", ScreenRow(6));
    EXPECT_EQ("page \xC1", ScreenRow(7).substr(0, 6));
    EXPECT_EQ("page 3", ScreenRow(8));
    EXPECT_EQ("", ScreenRow(9));

    ResetPageStore();
    Type("EMPTY\r");
    ASSERT_EQ(PageSave::kWritten, SavePages()) << "no pages make an empty file";
    EXPECT_TRUE(std::filesystem::exists("EMPTY.ZLP"));
    EXPECT_EQ(0u, std::filesystem::file_size("EMPTY.ZLP"));
    EXPECT_EQ("\033E0\033Cpagina's geschreven", RowText(4));
}

TEST_F(PageFileTest, DefaultExtensionOnlyWithoutAFullStop) {
    const struct {
        const char* typed;
        std::string name;
    } cases[] = {
        {"PAGES", "PAGES.ZLP"},
        {"A.B", "A.B"},
        {"DIR.X\\PAGES", "DIR.X\\PAGES"},
        {"pages.", "pages."},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.ZLP"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890", std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890.ZL")},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.name, WithDefaultExtension(c.typed)) << c.typed;
}

TEST_F(PageFileTest, SaveThatCannotStartLeavesEverythingAsItWas) {
    std::filesystem::create_directory("SUB.D");
    WriteBytes("KEEP.ZLP", {1, 2, 3});
    const struct {
        std::string typed;
        int row;  // 0: no message
    } cases[] = {
        {"", 0},
        {"SUB.D", 5},           // a directory
        {"NOWHERE\\PAGES", 5},  // a directory that does not exist
    };
    for (const auto& c : cases) {
        ResetPageStore();
        StoreNumbered(2);
        Type(c.typed + "\r");
        const PageSave saved = SavePages();
        EXPECT_EQ(2u, EntriesHere()) << c.typed << ": no stray file";
        EXPECT_EQ(2, PageStore.count);
        EXPECT_EQ(c.row ? PageSave::kFailed : PageSave::kNoName, saved) << c.typed;
        if (c.row) {
            EXPECT_TRUE(RowHolds(c.row, "\x1BM\033A\x1B]\x1BGOngeldige bestandsnaam  \x1B\\")) << c.typed;
        } else {
            EXPECT_EQ("", ScreenRow(5)) << "an empty name writes nothing and says nothing";
        }
    }
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), FileBytes("KEEP.ZLP"));
}

TEST_F(PageFileTest, FailedWriteKeepsTheEarlierFile) {
    WriteBytes("TEST.ZLP", std::vector<uint8_t>(kPageBytes, 'o'));
    StoreNumbered(5);
    Type("TEST\r");
    PageSave saved = PageSave::kWritten;
    {
        const FileSizeLimit full(3 * kPageBytes);
        saved = SavePages();
    }
    EXPECT_EQ(PageSave::kFailed, saved);
    // The text is longer than the row: its end runs into the lower half of row 3.
    EXPECT_EQ("\x1BM\033A\x1B]\x1BGPaginabestand kan niet geschreven wo", RowText(3));
    EXPECT_EQ("rden  \x1B\\", RowText(4));
    EXPECT_EQ(std::vector<uint8_t>(kPageBytes, 'o'), FileBytes("TEST.ZLP")) << "the old file is as it was";
    EXPECT_EQ(1u, EntriesHere()) << "nothing is left beside it";

    Type("TEST\r");
    ASSERT_EQ(PageSave::kWritten, SavePages())
        << "with room on the disk the old file is replaced without a question";
    EXPECT_EQ(5u * kPageBytes, FileBytes("TEST.ZLP").size());
}

TEST_F(PageFileTest, AppendingLoadStopsAtAFullStore) {
    StoreNumbered(30);
    WriteNumberedFile("BIG.ZLP", 120);
    Type("BIG\r");
    LoadDialogue(LoadVariant::kAppend);
    EXPECT_EQ(100, PageStore.count);
    EXPECT_EQ(31, PageStore.current);
    EXPECT_TRUE(PageStore.modified);
    EXPECT_EQ("file 1", TopRow(StoredPage(31)));
    EXPECT_EQ("file 70", TopRow(StoredPage(100)));
    EXPECT_EQ("\033E70\033Cpagina's gelezen", RowText(4));
    EXPECT_EQ("\033AVol, 50 pagina's niet gelezen", RowText(5));

    Type("BIG\r");
    LoadDialogue(LoadVariant::kAppend);
    EXPECT_EQ("\033E0\033Cpagina's gelezen", RowText(4)) << "a full store reads nothing";
    EXPECT_EQ("\033AVol, 120 pagina's niet gelezen", RowText(5));
    EXPECT_EQ(101, PageStore.current);
    EXPECT_FALSE(CurrentPageValid());
}

// A replacing load that the store cannot hold whole says how much it left,
// and the store stays changed: it is not the file, and a save of it is offered.
TEST_F(PageFileTest, ALoadThatLeavesPagesOutSaysHowManyAndKeepsTheStoreChanged) {
    const struct {
        int pages;
        int extraBytes;
        const char* note;  // row 5
        bool modified;
    } cases[] = {
        {120, 0, "\033AVol, 20 pagina's niet gelezen", true},
        {101, 500, "\033AVol, 1 pagina's niet gelezen", true},
        {100, 0, "", false},
        {100, 500, "", false},  // the short end is no page: the store holds the whole file
    };
    for (const auto& c : cases) {
        ResetPageStore();
        WriteNumberedFile("BIG.ZLP", c.pages);
        std::ofstream("BIG.ZLP", std::ios::binary | std::ios::app)
            << std::string(static_cast<size_t>(c.extraBytes), ' ');
        Type("BIG\r");
        LoadDialogue(LoadVariant::kReplace);
        EXPECT_EQ(100, PageStore.count) << c.pages;
        EXPECT_EQ("\033E100\033Cpagina's gelezen", RowText(4)) << c.pages;
        if (*c.note) {
            EXPECT_EQ(c.note, RowText(5)) << c.pages;
        } else {
            EXPECT_EQ(std::string::npos, RowText(5).find("niet gelezen")) << c.pages << ": " << RowText(5);
        }
        EXPECT_EQ(c.modified, PageStore.modified) << c.pages;
    }

    ResetPageStore();
    WriteNumberedFile("BIG.ZLP", 120);
    Type("BIG\r");
    LoadDialogue(LoadVariant::kReplace);
    Type("\r");  // the offer at the end comes, and is declined
    CloseDown();
    EXPECT_EQ(120u * kPageBytes, FileBytes("BIG.ZLP").size()) << "the file keeps every page";
}

TEST_F(PageFileTest, ListingStartsAgainOnRowSixAfterNineteenPages) {
    WriteNumberedFile("P25.ZLP", 25);
    Type("P25\r");
    LoadDialogue(LoadVariant::kReplace);
    EXPECT_EQ(25, PageStore.count);
    EXPECT_EQ("\033E25\033Cpagina's gelezen", RowText(4));
    EXPECT_EQ("file 20", ScreenRow(6));
    EXPECT_EQ("file 25", ScreenRow(11));
    EXPECT_EQ("file 12", ScreenRow(17)) << "the first round's lines stay below";
    EXPECT_EQ("file 19", ScreenRow(24));
}

TEST_F(PageFileTest, BadFilesLeaveTheStoreAsItWas) {
    std::filesystem::create_directory("SUB.D");
    WriteBytes("EMPTY.ZLP", {});
    WriteBytes("TINY.ZLP", std::vector<uint8_t>(500, 'x'));
    const struct {
        const char* typed;
        int messageRow;
        const char* message;
    } cases[] = {
        {"MISSING", 6, "Paginabestand is niet gevonden"},
        {"SUB.D", 6, "Paginabestand is niet gevonden"},
        {"EMPTY", 4, "\033E0\033Cpagina's gelezen"},
        {"TINY", 5, "Onvolledige laatste pagina genegeerd"},
        {"", 0, ""},
    };
    for (LoadVariant variant : {LoadVariant::kReplace, LoadVariant::kAppend}) {
        for (const auto& c : cases) {
            ResetPageStore();
            StoreNumbered(3);
            PageStore.current = 2;
            Type(std::string(c.typed) + "\r");
            LoadDialogue(variant);
            EXPECT_EQ(3, PageStore.count) << c.typed;
            EXPECT_EQ("page 3", TopRow(StoredPage(3))) << c.typed;
            if (variant == LoadVariant::kReplace) {
                EXPECT_EQ(2, PageStore.current) << c.typed;
            }
            if (c.messageRow) {
                EXPECT_TRUE(RowHolds(c.messageRow, c.message)) << c.typed << ": " << RowText(c.messageRow);
            }
        }
    }
}

TEST_F(PageFileTest, ShortEndKeepsTheWholePages) {
    std::vector<uint8_t> bytes(1000, ' ');
    std::memcpy(bytes.data(), "first", 5);
    WriteBytes("ODD.ZLP", bytes);
    StoreNumbered(4);
    Type("ODD\r");
    LoadDialogue(LoadVariant::kReplace);
    EXPECT_EQ(1, PageStore.count);
    EXPECT_EQ("first", TopRow(StoredPage(1)));
    EXPECT_EQ("\033E1\033Cpagina's gelezen", RowText(4));
    EXPECT_EQ("\033AOnvolledige laatste pagina genegeerd", RowText(5));
}

TEST_F(PageFileTest, NoMemoryEndsTheLoadWithAMessage) {
    WriteNumberedFile("P9.ZLP", 9);
    static int left    = 0;
    left               = 4;
    allocateStoredPage = [] { return left-- > 0 ? AllocateStoredPageFromHeap() : nullptr; };
    Type("P9\r");
    LoadDialogue(LoadVariant::kAppend);
    EXPECT_EQ(4, PageStore.count);
    EXPECT_EQ("\033E4\033Cpagina's gelezen", RowText(4));
    EXPECT_EQ("\033ATe weinig geheugen, rest niet gelezen", RowText(5));
}

TEST_F(PageFileTest, StoreCurrentPageCopiesTheScreenUntilTheStoreIsFull) {
    PutText("on the screen");
    PageStore.current = 7;
    StoreCurrentPage();
    ASSERT_EQ(1, PageStore.count);
    EXPECT_EQ("on the screen", TopRow(StoredPage(1)));
    EXPECT_TRUE(PageStore.modified);
    EXPECT_EQ(7, PageStore.current) << "C does not move";

    const uint32_t beeps = SpeakerToneCount();
    allocateStoredPage   = [] { return static_cast<PageImage*>(nullptr); };
    StoreCurrentPage();
    EXPECT_EQ(1, PageStore.count) << "no memory: nothing stored";
    allocateStoredPage = AllocateStoredPageFromHeap;
    StoreNumbered(99);
    StoreCurrentPage();
    EXPECT_EQ(100, PageStore.count);
    EXPECT_EQ(beeps + 2, SpeakerToneCount()) << "both refusals beep";
}

TEST_F(PageFileTest, CloseDownOffersTheSaveOnlyForChangedPages) {
    StoreNumbered(2);
    PageStore.modified = false;
    Type("NOTASKED\r");
    CloseDown();
    EXPECT_FALSE(std::filesystem::exists("NOTASKED.ZLP"));
    EXPECT_EQ(0, PageStore.count) << "the pages are freed";
    ClearBiosKeyBuffer();

    StoreNumbered(2);
    PageStore.modified = true;
    Type("ATEND\r");
    CloseDown();
    EXPECT_EQ(2u * kPageBytes, FileBytes("ATEND.ZLP").size());
    EXPECT_EQ(0, PageStore.count);
}

TEST_F(PageFileTest, ARecoveryFileIsOnlyEverANewOne) {
    StoreNumbered(3);
    PageStore.modified = true;
    WriteBytes("KEPT.ZLP", {1, 2, 3});
    std::filesystem::create_directory("DIR.ZLP");
    const struct {
        const char* name;
        int error;
    } refused[] = {
        {"KEPT.ZLP", kDosFileExists},  {"kept.zlp", kDosFileExists},  // in any letter case
        {"DIR.ZLP", kDosFileExists},   {"NUL.ZLP", kDosFileExists},   // a device is never a new file
        {"/dev/null", kDosFileExists}, {"NOWHERE/X.ZLP", kDosPathNotFound},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(c.error, WriteStoredPagesToNewFile(c.name)) << c.name;
        EXPECT_TRUE(PageStore.modified) << c.name;
    }
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), FileBytes("KEPT.ZLP"));
    EXPECT_FALSE(std::filesystem::is_regular_file("/dev/null"));
    EXPECT_EQ(2u, EntriesHere());

    EXPECT_EQ(kDosOk, WriteStoredPagesToNewFile("SIGNAL.ZLP"));
    EXPECT_EQ(StoreBytes(), FileBytes("SIGNAL.ZLP"));
    EXPECT_FALSE(PageStore.modified);
}

}  // namespace
