#include "terminal/pages/page_dialogues.h"

#include <string>

#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/pages/page_dialogues.h"
#include "terminal/pages/page_file.h"
#include "terminal/pages/page_listing.h"
#include "terminal/pages/page_store.h"

namespace {

constexpr int kProgressRows = 19;  // the listing uses rows 6..24, then starts again
constexpr int kFirstListRow = 6;
constexpr int kCountRow     = 4;
constexpr int kNoteRow      = 5;
constexpr int16_t kMagenta  = 5;
constexpr int16_t kWhite    = 7;

const std::string kAlphaRed     = "\033A";
const std::string kAlphaYellow  = "\033C";
const std::string kAlphaMagenta = "\033E";

// The page count at row 4 and the page's top row in the listing. The colours
// are set in the decoder directly, so that no cell is spent on them.
void ShowProgress(int count, const PageImage& page) {
    SetCursor(2, kCountRow);
    decoder.foreground = kMagenta;
    PutText(std::to_string(count));
    const int row = (count - 1) % kProgressRows + kFirstListRow;
    SetCursor(1, row);
    decoder.rowLength[row] = 0;  // the old line's attributes must not redraw the new one
    decoder.foreground     = kWhite;
    PutText(ListedTopRow(page));
}

void ShowSaveProgress(int index) { ShowProgress(index, StoredPage(index)); }

// The file name prompt of both dialogues below the title; the typed name, cut to 40.
std::string AskFileName(std::string_view title) {
    DrawMenuTitle(title);
    PutText(kAlphaMagenta + "Bestandsnaam:" + kAlphaYellow);
    PutChar(kCursorOn);
    std::string name = EditLine();
    if (name.size() > kFileNameLength) name.resize(kFileNameLength);
    return name;
}

void PutAttentionLine(std::string_view text) {
    PutAttentionMessage(text);
    PutNewLine();
}

// The whole pages of an open page file after the read position.
int PagesLeftIn(DosHandle file) {
    uint32_t size = 0, at = 0;
    if (DosFileSize(file, &size) != kDosOk || DosTell(file, &at) != kDosOk || size <= at) return 0;
    return static_cast<int>((size - at) / kPageBytes);
}

// What stopped a load before the end of the file, on the row below the count.
void ShowLoadNote(PageFileRead stop, bool outOfMemory, int leftByFullStore) {
    std::string note;
    if (outOfMemory) note = "Te weinig geheugen, rest niet gelezen";
    else if (leftByFullStore > 0) note = "Vol, " + std::to_string(leftByFullStore) + " pagina's niet gelezen";
    else if (stop == PageFileRead::kShort) note = "Onvolledige laatste pagina genegeerd";
    else if (stop == PageFileRead::kFault) note = "Leesfout, rest niet gelezen";
    if (note.empty()) return;
    SetCursor(1, kNoteRow);
    PutText(kAlphaRed + note);
}

}  // namespace

PageSave SavePages() {
    std::string name = AskFileName("Save pagina's");
    PutChar(kCursorOff);
    SetCursor(1, kCountRow);
    PutTextLine("\x18" + kAlphaMagenta);  // the prompt goes
    if (name.empty()) return PageSave::kNoName;
    name = WithDefaultExtension(name);

    switch (WriteStoredPageFile(name, ShowSaveProgress)) {
    case PageFileWrite::kCannotCreate: PutAttentionLine("Ongeldige bestandsnaam"); return PageSave::kFailed;
    case PageFileWrite::kWriteFailed:
        PutText("\x1E\n\n");
        PutAttentionLine("Paginabestand kan niet geschreven worden");
        return PageSave::kFailed;
    case PageFileWrite::kWritten: break;
    }
    PutText("\x1E\n\n\n" + kAlphaMagenta + std::to_string(PageStore.count) + kAlphaYellow +
            "pagina's geschreven");
    return PageSave::kWritten;
}

int WriteStoredPagesToNewFile(const char* dosName) {
    const int error = DosWriteNewFile(dosName, StoredPagesAsFile());
    if (error == kDosOk) PageStore.modified = false;
    return error;
}

void LoadDialogue(LoadVariant variant) {
    std::string name = AskFileName(variant == LoadVariant::kReplace ? "Pagina's laden" : "Koppel pagina's");
    PutTextLine(std::string(1, static_cast<char>(kCursorOff)));
    if (name.empty()) return;
    name           = WithDefaultExtension(name);
    DosHandle file = -1;
    if (DosOpen(name, DosOpenMode::kRead, &file) != kDosOk) {
        PutAttentionLine("Paginabestand is niet gevonden");
        return;
    }
    const PagesLoaded loaded = LoadPages(file, variant);
    // A store that holds only part of the file is not that file: a save of it
    // is still to be offered, lest it be taken for the whole.
    if (variant == LoadVariant::kAppend) PageStore.modified = true;
    else if (loaded.read > 0) PageStore.modified = !loaded.wholeFile;
}

PagesLoaded LoadPages(DosHandle file, LoadVariant variant) {
    const int before                    = variant == LoadVariant::kReplace ? 0 : PageStore.count;
    PageImage* read[kPageStoreSize + 1] = {};
    int k                               = 0;
    SetCursor(1, kCountRow);
    PutText("\x18" + kAlphaMagenta);

    PageFileRead stop = PageFileRead::kEnd;
    bool outOfMemory  = false;
    while (before + k < kPageStoreSize) {
        PageImage* page = allocateStoredPage();
        if (!page) {
            outOfMemory = true;
            break;
        }
        stop = ReadPageRecord(file, page);
        if (stop != PageFileRead::kPage) {
            delete page;
            break;
        }
        read[++k] = page;
        ShowProgress(k, *page);
    }
    const int leftByFullStore = before + k >= kPageStoreSize ? PagesLeftIn(file) : 0;
    SetCursor(1, kCountRow);
    PutText(kAlphaMagenta + std::to_string(k) + kAlphaYellow + "pagina's gelezen");
    DosClose(file);
    ShowLoadNote(stop, outOfMemory, leftByFullStore);

    PagesLoaded loaded;
    loaded.read      = k;
    loaded.wholeFile = !outOfMemory && leftByFullStore == 0 && stop != PageFileRead::kFault;
    // A file without one whole page does not empty the store it was to replace.
    if (variant == LoadVariant::kReplace) {
        if (k == 0) return loaded;
        FreeStoredPages();
    }
    PageStore.current = static_cast<int16_t>(PageStore.count + 1);
    for (int i = 1; i <= k; ++i) PageStore.pages[++PageStore.count] = read[i];
    return loaded;
}
