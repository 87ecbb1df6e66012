// The script language: a text file (".ZLS") that waits for texts from the
// host, sends answers, chooses between replies, jumps, repeats, pauses and
// writes an audit file. ScriptPrompt (ALT-S) asks for the name; RunScript
// reads the file line by line and carries it out, showing and recording
// what the host sends while it waits and keeping the keyboard alive
// (command keys work, typed characters go to the host, CTRL-C and ESC end
// the script). Any message ends the script and stands in red on row 24
// with " op regel " and the number of the line.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "terminal/common/shell_calls.h"

constexpr size_t kScriptLineLength    = 80;  // the rest of a longer line is skipped (within a bound)
constexpr size_t kScriptKeywordLength = 7;
constexpr size_t kLabelLength         = 10;  // colon included
constexpr int kLabelSlots             = 10;
constexpr int kChoiceTextCount        = 10;
constexpr size_t kKiesWindowLength    = 80;
constexpr size_t kScriptMessageLength = 80;

// The line and the keyboard as a script meets them. The defaults are the
// serial driver, the key dispatcher and the machine clock; the fuzz target
// puts a far end and a clock of its own here.
struct ScriptLine {
    bool (*receiveChar)(uint8_t* ch);
    void (*sendChar)(uint8_t ch);
    bool (*dispatchKey)(uint8_t* key);
    uint64_t (*clock)();  // microseconds
    // WACHT: until the clock reaches the moment; keys are not read meanwhile.
    void (*waitUntil)(uint64_t microseconds);
};
extern ScriptLine scriptLine;
// The real line, keyboard and clock again.
void UseRealScriptLine();

// The script file, read through a buffer of its own so that file positions
// (the offset of a line's first byte) can be jumped to.
struct ScriptFile {
    DosHandle handle     = -1;
    uint32_t bufferStart = 0;  // file offset of buffer[0]
    size_t next          = 0;  // index of the next unread byte in buffer
    std::string buffer;
    bool endOfText  = false;  // a Ctrl-Z or the end of the file was met
    bool readFailed = false;
};
bool OpenScriptFile(std::string_view name, ScriptFile* file);
void CloseScriptFile(ScriptFile* file);
// True when no line is left to read.
bool ScriptAtEnd(ScriptFile* file);
// The next line without its line end, cut to 80 characters; false at the end.
// A line that could not be read whole (a failed read, or no line end within
// the skip limit of the line reader) comes with readFailed set, and is the last.
bool ReadScriptLine(ScriptFile* file, std::string* line);
// The offset of the next line's first byte, and a jump there.
uint32_t ScriptPosition(const ScriptFile& file);
void SeekScript(ScriptFile* file, uint32_t position);

struct ScriptLabel {
    std::string name;        // up to 10 characters, colon included
    uint32_t position  = 0;  // the line after the label line
    int64_t lineNumber = 0;  // the label line's number
};
// The ten most recent label lines passed; the next slot goes round 0..9.
struct LabelTable {
    std::array<ScriptLabel, kLabelSlots> slot;
    int count    = 0;
    int nextSlot = 0;
};
struct RepeatMark {
    uint32_t position = 0;
    int32_t count     = 0;
};

// The state of one RunScript; nothing of it survives the run.
struct ScriptRun {
    ScriptFile file;
    bool running = true;
    std::string message;
    int64_t lineNumber = 0;  // of the line last read
    bool jumpPending   = false;
    std::string jumpTarget;  // ":" and the label name, up to 10
    LabelTable labels;
    RepeatMark repeat;
    std::vector<std::string> choiceTexts;
    DosHandle audit = -1;
};

// ALT-S: asks for the name and runs the script.
void ScriptPrompt();
void RunScript(std::string_view name);
// A typed name as ScriptPrompt takes it (TypedFileName with ".ZLS").
std::string ScriptFileName(std::string_view typed);
// One line of a script: a label is entered, a command carried out.
void ExecuteScriptLine(ScriptRun& run, const std::string& line);

// The waiting passes, each one line pass through scriptLine. Taking in:
// received characters go to the decoder (and into the window, when there is
// one) and, while recording, to the logfile. Watching the keys: one key from
// the dispatcher; CTRL-C and ESC end the script, anything else goes to the
// host. ScriptPass does both and is true when a character came; TakeInAll
// only takes in everything that has arrived, WatchTheKeys only watches.
bool ScriptPass(ScriptRun& run, PassTakes takes, ReceivedWindow* window = nullptr);
void TakeInAll();
void WatchTheKeys(ScriptRun& run);
// Until a moment on the machine clock (tests and the headless runner move
// that clock on), idling meanwhile.
void WaitForMachineTime(uint64_t microseconds);
