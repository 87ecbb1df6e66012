// The echo follows the text cell by cell. The decoder's insert and delete
// character move only the cursor row, so where the text runs on past the end
// of that row the rest of the text is written again instead.
#include "terminal/shell/line_editor.h"

#include "platform/keyboard.h"
#include "terminal/common/beep.h"
#include "terminal/display/decoder.h"
#include "terminal/shell/key_dispatch.h"

namespace {

constexpr uint8_t kDelete     = 0x7F;
constexpr uint8_t kScanLeft   = 75;
constexpr uint8_t kScanRight  = 77;
constexpr uint8_t kScanDelete = 83;

struct LineEdit {
    std::string text;
    size_t p      = 0;  // characters left of the cursor
    int startCell = 0;  // where the line began: (row - 1) x 40 + column - 1
};

int RowOf(const LineEdit& edit, size_t index) {
    return (edit.startCell + static_cast<int>(index)) / kPageColumns;
}

// True when characters from..last (text indices) lie on one screen row, so that
// the decoder's row-bound insert and delete move them all.
bool OnOneRow(const LineEdit& edit, size_t from, size_t last) {
    return RowOf(edit, from) == RowOf(edit, last);
}

void Echo(uint8_t c) { PutAsciiChar(c); }

void Backspaces(size_t count) {
    for (size_t i = 0; i < count; ++i) PutChar(kBackspace);
}

// Writes text[from..] and then blanks cells after it, and brings the cursor
// back to text index cursorAt.
void RewriteFrom(const LineEdit& edit, size_t from, size_t blanks, size_t cursorAt) {
    for (size_t i = from; i < edit.text.size(); ++i) Echo(static_cast<uint8_t>(edit.text[i]));
    for (size_t i = 0; i < blanks; ++i) PutChar(' ');
    Backspaces(edit.text.size() + blanks - cursorAt);
}

void TypeCharacter(LineEdit& edit, uint8_t c) {
    const size_t oldLength = edit.text.size();
    if (edit.p == oldLength) {
        if (oldLength == kEditLineLength) {
            Beep();  // a full line keeps what it has
            return;
        }
        edit.text += static_cast<char>(c);
        ++edit.p;
        Echo(c);
        return;
    }
    // Inserting into a full line pushes its last character out.
    const bool full = oldLength == kEditLineLength;
    edit.text.insert(edit.p, 1, static_cast<char>(c));
    if (full) edit.text.pop_back();
    const size_t at = edit.p++;
    if (!full && OnOneRow(edit, at, edit.text.size() - 1)) {
        PutChar(kInsertCharacter);
        Echo(c);
    } else {
        RewriteFrom(edit, at, full ? 1 : 0, edit.p);
    }
}

// Removes the character at text index at, the cursor standing on it.
void RemoveAt(LineEdit& edit, size_t at) {
    const size_t oldLast = edit.text.size() - 1;
    edit.text.erase(at, 1);
    if (OnOneRow(edit, at, oldLast)) PutChar(kDeleteCharacter);
    else RewriteFrom(edit, at, 1, at);
}

void BlankLine(LineEdit& edit) {
    for (size_t i = edit.p; i < edit.text.size(); ++i) PutChar(' ');
    Backspaces(edit.text.size());
    for (size_t i = 0; i < edit.p; ++i) PutChar(' ');
    Backspaces(edit.p);
    edit.text.clear();
    edit.p = 0;
}

void ExtendedKey(LineEdit& edit, uint8_t scan) {
    switch (scan) {
    case kScanLeft:
        if (edit.p > 0) {
            PutChar(kBackspace);
            --edit.p;
        }
        break;
    case kScanRight:
        if (edit.p < edit.text.size()) {
            PutChar(kTab);
            ++edit.p;
        }
        break;
    case kScanDelete:
        if (edit.p < edit.text.size()) RemoveAt(edit, edit.p);
        break;
    default: break;  // function keys, Home, End, Up, Down: nothing
    }
}

}  // namespace

std::string EditLine() {
    LineEdit edit;
    edit.startCell = (decoder.cursorRow - 1) * kPageColumns + decoder.cursorColumn - 1;
    for (;;) {
        const uint16_t key  = BiosReadKey();
        const uint8_t ascii = static_cast<uint8_t>(key & 0xFF);
        if (ascii == 0) {
            ExtendedKey(edit, static_cast<uint8_t>(key >> 8));
        } else if (ascii == kReturn) {
            PutNewLine();
            return edit.text;
        } else if (ascii >= 0x20 && ascii <= 0x7E) {
            TypeCharacter(edit, ascii);
        } else if (ascii == kBackspace || ascii == kDelete) {
            if (edit.p > 0) {
                PutChar(kBackspace);
                --edit.p;
                RemoveAt(edit, edit.p);
            }
        } else if (ascii == kEscape) {
            BlankLine(edit);
        }
        // other control keys: nothing
    }
}
