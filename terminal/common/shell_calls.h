// The one way up through the floors of terminal/: the few calls that the
// display, the line, automation and the pages make into the shell on top of
// them. The shell defines every one of them; below it they are reached only
// through this header, as the platform reaches the host only through
// platform/host/host.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/common/received_window.h"

// The key dispatcher, polled by every command that waits for the host: true
// with *out set when a character is handed out (for the line, or the decoder
// in LOCAL mode); otherwise it may have run a command key to its end. Never
// waits for a key.
bool DispatchKey(uint8_t* out);

// The line editor behind every typed answer: reads one line until ENTER and
// returns it (0..kEditLineLength characters). The caller switches the cursor
// on before (DC1) and off after (DC4).
constexpr size_t kEditLineLength = 80;
std::string EditLine();

// Menu windows: viewdata text drawn through the decoder over the page on
// show (terminal/shell/menu_window.h tells the whole of a menu).
// Saved screens nest: SaveScreen keeps the screen on top of the saved ones and
// switches the cursor off; RestoreScreen gives back the latest and drops it;
// DropSavedScreen forgets it without giving it back (the dialer leaves its
// menu page on the screen for the dial's messages).
void SaveScreen();
void RestoreScreen();
void DropSavedScreen();
// The latest saved screen drawn again; and the screen on show kept in its
// place, with the kept cursor-on as it was (the page menu sends a page over
// the host's screen and shows it again as the upload left it).
void ShowLatestSavedScreen();
void KeepScreenAsLatestSaved();
// Clears the page and draws a menu's double-height title bar on rows 1 and 2;
// leaves the cursor at row 4, column 1.
void DrawMenuTitle(std::string_view title);
// A message that needs attention: double height, white on red, at the cursor.
void PutAttentionMessage(std::string_view text);
// Row 24 blanked for a message with the decoder's insert-row command, the
// limit of the row commands at row 24 for that moment only (the page menu's
// overview scrolls with lower limits); the cursor at row 24, column 1. And a
// short status message on row 24, after the row has been blanked.
void BlankMessageRow();
void PutStatusMessage(std::string_view text);

// The program's run: true between entering graphics at start-up and leaving
// them at the end (after that, messages go to the text screen).
bool GraphicsEntered();
// The clean-up of the program's end, for a lower floor that has to end the
// program itself: changed pages offered for saving, graphics left, the port
// and an open logfile closed.
void CloseDownBeforeEnd();

// The one line pass: what the host sent is shown, and the keys are watched.
// Every loop that waits on the line (the main loop, the dial, a script's
// waits, a page upload's pauses, the echo of a deleted row) is made of these
// passes; the rules are what differs between them.
enum class PassTakes : uint8_t {
    kOne,      // at most one received character
    kAll,      // everything that has arrived
    kNothing,  // the line is not read
};
enum class PassKeys : uint8_t {
    kNotRead,  // keys wait for a later pass
    // A typed character goes to the host, or to the decoder in LOCAL mode;
    // no key ends anything (the main loop).
    kTyped,
    // CTRL-C and ESC end the wait and are not sent; any other typed character
    // goes to the host, LOCAL mode or not.
    kToHostUntilStop,
};
struct LinePassRules {
    PassTakes takes = PassTakes::kOne;
    // Received characters are recorded while the logfile records, and a line
    // found quiet writes out what is recorded.
    bool logs = true;
    // A line found quiet shows the line's notices (its end, a lost carrier).
    bool lineNotices = false;
    PassKeys keys    = PassKeys::kToHostUntilStop;
    // Each received character also goes into the window, when there is one;
    // then, before the keys, onReceived looks at it: true ends the wait.
    ReceivedWindow* window                           = nullptr;
    bool (*onReceived)(const ReceivedWindow& window) = nullptr;
    // The line and the keys; left empty, the serial driver and the key
    // dispatcher (a script under test has a line of its own).
    bool (*receiveChar)(uint8_t* ch)  = nullptr;
    void (*sendChar)(uint8_t ch)      = nullptr;
    bool (*dispatchKey)(uint8_t* key) = nullptr;
};
struct LinePassResult {
    bool received = false;  // the host sent something
    bool stopKey  = false;  // CTRL-C or ESC was typed
    bool done     = false;  // onReceived ended the wait
};
LinePassResult LinePass(const LinePassRules& rules);
