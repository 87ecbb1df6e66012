// The logfile: what the host sends, recorded byte for byte (never 0x1A, so
// that a replay reads the whole file), and replayed page by page through the
// decoder.
//
// Recorded bytes are gathered in a buffer and written out as soon as the
// line falls quiet (a pass finds nothing received), when the buffer is full,
// and when the logfile is closed, so a crash or a kill loses at most the
// burst that was still arriving. A write that fails stops the recording:
// the file is closed with what it holds, LogState goes to 0, a beep and a
// message say so, and the terminal goes on. At the program's end a write
// that fails is said on the text screen: what was recorded last is missing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

constexpr uint8_t kLogEndOfFile       = 0x1A;  // never written into a logfile
constexpr size_t kLogBufferBytes      = 4096;  // written out at once when full
constexpr size_t kTypedFileNameLength = 40;

// LogState 0: no logfile open, 1: open and paused, 2: open and recording.
extern uint8_t LogState;
void LogReceivedChar(uint8_t c);  // appends c while recording (never 0x1A)
void CloseLogfile();              // writes out what is buffered and closes
void LogfileMenu();               // ALT-L

struct LogfileState {
    DosHandle handle = -1;
    std::string pending;  // recorded, not written out yet
    std::string name;     // as opened, for the word at the program's end
};
extern LogfileState logfile;

// The message shown (and beeped) when a write fails.
constexpr std::string_view kLogWriteFailed = "Schrijven logfile mislukt: gestopt";
// At the program's end, on the text screen (or standard error once that is
// given back): the name and what is lost. Headless, the report says
// "logfile_failed=" and the name.
std::string LogfileEndFailedText(std::string_view name);

// Opens name for appending when it exists, else creates it; LogState 2 on success.
bool OpenLogfile(std::string_view name);
// Appends bytes as recorded (every 0x1A left out), while LogState is 2.
void LogText(std::string_view bytes);
// The line has nothing more for now: what is pending goes to the file.
void LogfileLineQuiet();

// A name typed at a prompt: the first 40 characters, the extension (".ZLL")
// after a name without a "." (then cut to 40 again). Empty stays empty.
std::string TypedFileName(std::string_view typed, std::string_view extension);
std::string LogfileName(std::string_view typed);  // with ".ZLL"

// The replay, one byte at a time: what a byte of the file does to the screen.
enum class ReplayStep {
    kSkip,       // an FF while the screen is fresh: nothing
    kPageBreak,  // an FF after a page: wait for a key, then the next page is fresh
    kNewPage,    // the first byte of a page: clear the screen, then show it
    kShow,       // show it
};
ReplayStep NextReplayStep(uint8_t byte, bool* fresh);
// A recorded stream cut where the replay waits for a key: each page starts
// with the FF that clears the screen for it (bytes as the replay shows them).
std::vector<std::string> SplitLogfilePages(std::string_view stream);
// Replays a logfile (Bekijk een logfile); a file that does not open beeps.
void ReplayLogfile(std::string_view name);
