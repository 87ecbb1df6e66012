// Test support for the page store: the shell's stand-in PC run in a scratch
// directory of its own (page files are written and read there), an empty
// store, and small builders of pages and page files.
#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "terminal/automation/logfile.h"
#include "terminal/pages/page_dialogues.h"
#include "terminal/pages/page_menu.h"
#include "terminal/pages/page_store.h"
#include "terminal/shell/shell_test_support.h"

class PagesTest : public ShellTest {
  protected:
    std::filesystem::path scratch;
    std::filesystem::path startedIn;

    void SetUp() override {
        ShellTest::SetUp();
        startedIn      = std::filesystem::current_path();
        char pattern[] = "/tmp/zl_pages_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        scratch = pattern;
        std::filesystem::current_path(scratch);
        ResetPageStore();
        allocateStoredPage = AllocateStoredPageFromHeap;
    }
    void TearDown() override {
        PageStore.menuOpen = false;
        ResetPageStore();
        allocateStoredPage = AllocateStoredPageFromHeap;
        std::filesystem::current_path(startedIn);
        std::filesystem::remove_all(scratch);
        ShellTest::TearDown();
    }

    // A page whose top row begins with text; the rest blank.
    static PageImage PageTopped(const std::string& top) {
        PageImage page = BlankPage();
        std::memcpy(page.cells, top.data(), std::min<size_t>(top.size(), kPageColumns));
        return page;
    }
    // Every byte a captured page may hold (0x20..0x7F, 0xA0..0xFF), and now
    // and then a link row 24 of arbitrary bytes.
    static PageImage RandomPage(std::mt19937& random) {
        PageImage page{};
        std::uniform_int_distribution<int> byte(0, 191);
        for (uint8_t& cell : page.cells) {
            const int b = byte(random);
            cell        = static_cast<uint8_t>(b < 96 ? 0x20 + b : 0xA0 + (b - 96));
        }
        if (random() % 2) {
            for (int column = 1; column <= kPageColumns; ++column)
                page.cells[PageIndex(kPageRows, column)] = static_cast<uint8_t>(random());
            page.cells[PageIndex(kPageRows, 1)] = 0x01;
        }
        return page;
    }
    static void Open() { OpenPageMenu(); }
    // Menu keys handed straight to the menu, so that a test is not bound to
    // the 16 keys of the BIOS buffer (keys that the menu's commands read
    // themselves are pushed into the buffer beforehand).
    static void MenuKey(std::string_view name) {
        PcKey key{};
        ASSERT_TRUE(LookUpKeyName(name, &key)) << name;
        PageMenuKey(static_cast<uint16_t>(key.scanCode << 8 | key.ascii));
    }
    static void MenuKeys(std::string_view typed) {
        for (char c : typed) {
            const PcKey key = KeyForCharacter(static_cast<uint8_t>(c));
            PageMenuKey(static_cast<uint16_t>(key.scanCode << 8 | key.ascii));
        }
    }
    static void Store(const PageImage& page) { ASSERT_TRUE(AppendStoredPage(page)); }
    // n pages whose top rows read "page 1", "page 2", ...
    static void StoreNumbered(int n) {
        for (int i = 1; i <= n; ++i) Store(PageTopped("page " + std::to_string(i)));
    }
    static std::vector<uint8_t> FileBytes(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A page file of n numbered pages, "file 1", "file 2", ...
    static void WriteNumberedFile(const std::string& name, int n) {
        std::vector<uint8_t> bytes;
        for (int i = 1; i <= n; ++i) {
            const PageImage page = PageTopped("file " + std::to_string(i));
            bytes.insert(bytes.end(), page.cells, page.cells + kPageBytes);
        }
        WriteBytes(name, bytes);
    }
    static std::string TopRow(const PageImage& page) {
        std::string row(reinterpret_cast<const char*>(page.cells), kPageColumns);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
    // The row as stored, trailing blanks dropped.
    static std::string ScreenRow(int row) {
        std::string bytes(reinterpret_cast<const char*>(&pageImage.cells[PageIndex(row, 1)]), kPageColumns);
        return bytes.substr(0, bytes.find_last_not_of(' ') + 1);
    }
};

// A file size limit makes the disk full from the process's point of view.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit   = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, SIG_DFL);
    }

  private:
    rlimit old_{};
};
