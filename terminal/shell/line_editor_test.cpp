#include "terminal/shell/line_editor.h"

#include "terminal/shell/shell_test_support.h"

namespace {

// The keyboard sign a glyph shows: the echo draws "#", brackets, braces and
// the like with glyphs of their own.
char SignOf(int glyph) {
    if (glyph == 0x5F) return '#';
    if (glyph >= 0x01 && glyph <= 0x06) return static_cast<char>(0x5B + glyph - 0x01);
    if (glyph >= 0x07 && glyph <= 0x0A) return static_cast<char>(0x7B + glyph - 0x07);
    return static_cast<char>(glyph);
}

// The cells of the edited text as the screen shows them, from the start cell on.
std::string Shown(int row, int column, size_t count) {
    std::string text;
    int cell = (row - 1) * kPageColumns + column - 1;
    for (size_t i = 0; i < count; ++i, ++cell) {
        const ScreenCell& shown = ScreenAt(cell / kPageColumns + 1, cell % kPageColumns + 1);
        text += SignOf(shown.glyph);
    }
    return text;
}

struct EditCase {
    const char* what;
    std::vector<std::string> keys;  // key names; a name in quotes is typed as text
    std::string line;
    size_t cursorAt;  // characters left of the cursor before ENTER
};

const EditCase kEditCases[] = {
    {"insert", {"\"abc", "LEFT", "LEFT", "\"X"}, "aXbc", 2},
    {"backspace", {"\"abc", "LEFT", "LEFT", "\"X", "BS"}, "abc", 1},
    {"delete key", {"\"abc", "LEFT", "LEFT", "DEL"}, "ac", 1},
    {"DEL character", {"\"abc", "CTRL-BS"}, "ab", 2},
    {"escape", {"\"abc", "LEFT", "ESC"}, "", 0},
    {"escape then more", {"\"abc", "ESC", "\"de"}, "de", 2},
    {"empty", {}, "", 0},
    {"left at the start", {"LEFT", "\"a", "LEFT", "LEFT"}, "a", 0},
    {"right at the end", {"\"ab", "RIGHT", "LEFT", "RIGHT", "RIGHT"}, "ab", 2},
    {"backspace at the start", {"\"ab", "LEFT", "LEFT", "BS"}, "ab", 0},
    {"ignored keys",
     {"\"ab", "F1", "HOME", "END", "UP", "DOWN", "ALT-X", "F10", "CTRL-A", "TAB", "\"c"},
     "abc",
     3},
    {"no translations", {"\"#_`"}, "#_`", 3},
};

class LineEditorTest : public ShellTest {
  protected:
    // A cleared page, the cursor at row 3 column 5, and the case's keys.
    static void StartAndEdit(const EditCase& c) {
        StartDecoder();
        SetCursor(5, 3);
        for (const std::string& key : c.keys) {
            if (key.front() == '"') Type(key.substr(1));
            else Press(key);
        }
    }
};

TEST_F(LineEditorTest, KeysEditTheLineAndItsEcho) {
    for (const EditCase& c : kEditCases) {
        StartAndEdit(c);
        Press("ENTER");
        const std::string line = EditLine();
        EXPECT_EQ(c.line, line) << c.what;
        EXPECT_EQ(4, decoder.cursorRow) << c.what << ": ENTER ends on the next row";
        EXPECT_EQ(1, decoder.cursorColumn) << c.what;
        EXPECT_EQ(c.line + "      ", Shown(3, 5, c.line.size() + 6)) << c.what;
        EXPECT_FALSE(settings.localMode) << c.what;
        EXPECT_FALSE(mainBlock.quitRequested) << c.what;
    }
}

TEST_F(LineEditorTest, CursorStandsAfterTheInsertedCharacter) {
    for (const EditCase& c : kEditCases) {
        StartAndEdit(c);
        // A marker typed last shows where the cursor stood.
        Type("|");
        Press("ENTER");
        std::string expected = c.line;
        expected.insert(c.cursorAt, "|");
        EXPECT_EQ(expected, EditLine()) << c.what;
    }
}

TEST_F(LineEditorTest, TextRunningPastTheRowEndStaysInStepWithTheScreen) {
    std::string script = "abcdefghijklmno";  // columns 30..40 of row 5 and 1..4 of row 6
    for (int i = 0; i < 12; ++i) script += "{LEFT}";
    script += "Q{RIGHT}{BS}{RIGHT}{DEL}{ENTER}";  // abcQdefghijklmno, abcQefghijklmno, abcQeghijklmno
    StartMachine(script);
    SetCursor(30, 5);
    const std::string line = EditLine();
    EXPECT_EQ("abcQeghijklmno", line);
    EXPECT_EQ(line + "  ", Shown(5, 30, line.size() + 2));
}

TEST_F(LineEditorTest, AFullLineKeepsEightyCharacters) {
    std::string full;
    for (int i = 0; i < 8; ++i) full += "0123456789";
    // "y" appended to a full line is not kept; "Z" inserted into it pushes the last character out.
    StartMachine(full + "y{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}Z{ENTER}");
    SetCursor(1, 2);
    const uint32_t beeps   = SpeakerToneCount();
    const std::string line = EditLine();

    std::string expected = full.substr(0, 75) + "Z" + full.substr(75, 4);
    EXPECT_EQ(expected, line);
    EXPECT_EQ(80u, line.size());
    EXPECT_EQ(beeps + 1, SpeakerToneCount());
    EXPECT_EQ(expected + " ", Shown(2, 1, 81));
}

}  // namespace
