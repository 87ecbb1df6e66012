// The lines of a script: labels, comments and the nine commands.
#include <string>

#include "terminal/automation/read_config.h"
#include "terminal/automation/script.h"
#include "terminal/display/decoder.h"

namespace {

constexpr uint8_t kCtrlC            = 0x03;
constexpr uint8_t kEscape           = 0x1B;
constexpr uint64_t kOneSecondMicros = 1000000;

// A number lo..hi with nothing else around it.
bool ParseCount(std::string_view text, int lo, int hi, int* value) {
    if (text.empty() || text.size() > 6) return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < lo || n > hi) return false;
    *value = n;
    return true;
}

std::string Cut(std::string text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

void EnterLabel(ScriptRun& run, const std::string& name) {
    LabelTable& table = run.labels;
    if (table.count < kLabelSlots) ++table.count;
    table.slot[static_cast<size_t>(table.nextSlot)] =
        ScriptLabel{Cut(name, kLabelLength), ScriptPosition(run.file), run.lineNumber};
    table.nextSlot = (table.nextSlot + 1) % kLabelSlots;
}

void Jump(ScriptRun& run, const std::string& target) {
    run.jumpTarget  = Cut(target, kLabelLength);
    run.jumpPending = true;
}

void Wacht(ScriptRun& run, const std::string& argument) {
    int seconds = 0;
    if (!ParseCount(argument, 1, 100, &seconds)) {
        run.message = "Verkeerde wachttijd";
        return;
    }
    // Each second ends a whole second after the start, so a clock moved on
    // ends as many seconds as it was moved.
    const uint64_t start = scriptLine.clock();
    for (int i = 0; i < seconds && run.running; ++i) {
        scriptLine.waitUntil(start + static_cast<uint64_t>(i + 1) * kOneSecondMicros);
        uint8_t key = 0;  // received characters wait in the buffer meanwhile
        if (scriptLine.dispatchKey(&key) && (key == kCtrlC || key == kEscape)) run.running = false;
    }
}

// Until the last characters received are the text.
void WachtOp(ScriptRun& run, const std::string& text) {
    ReceivedWindow window(text.size());
    while (window.text != text && run.running) ScriptPass(run, PassTakes::kOne, &window);
}

// What has arrived is taken in before each character goes out, not after it:
// a host may answer the last character before a pass after it could run (the
// line is fast, the machine busy), and that answer belongs to the WACHTOP or
// KIES that follows, which would otherwise wait for it in vain.
void Zend(ScriptRun& run, std::string text) {
    while (!text.empty() && run.running) {
        TakeInAll();
        scriptLine.sendChar(static_cast<uint8_t>(text.front()));
        text.erase(0, 1);
        WatchTheKeys(run);
    }
}

// The number (1..) of the first reply text that occurs in the window, or 0.
int FoundReply(const ScriptRun& run, const ReceivedWindow& window) {
    for (size_t i = 0; i < run.choiceTexts.size(); ++i) {
        const std::string& reply = run.choiceTexts[i];
        if (!reply.empty() && WindowHolds(window, reply)) return static_cast<int>(i + 1);
    }
    return 0;
}

void Kies(ScriptRun& run, const std::string& argument) {
    const std::string word = Cut(argument, kLabelLength);
    run.choiceTexts.clear();
    std::string line;
    while (ReadScriptLine(&run.file, &line)) {
        ++run.lineNumber;
        if (run.file.readFailed) return;  // the script ends with its message
        ExpandCarets(line);
        if (line == word) break;
        if (run.choiceTexts.size() == kChoiceTextCount) {
            run.message = "Maximaal 10 KIES regels";
            run.running = false;
            return;
        }
        run.choiceTexts.push_back(line);
    }
    ReceivedWindow window(kKiesWindowLength);
    int found = 0;
    while (found == 0 && run.running) {
        if (ScriptPass(run, PassTakes::kOne, &window)) found = FoundReply(run, window);
    }
    if (found > 0) Jump(run, ":" + word + std::to_string(found));
}

void Cursor(ScriptRun& run, const std::string& argument) {
    int row = 0;
    if (!ParseCount(argument, 1, 24, &row)) {
        run.message = "Verkeerd regelnummer";
        return;
    }
    while (decoder.cursorRow != row && run.running) ScriptPass(run, PassTakes::kAll);
}

void Herhaal(ScriptRun& run, const std::string& argument) {
    if (!argument.empty()) {
        int count = 0;
        if (!ParseCount(argument, 1, 32767, &count)) run.message = "Verkeerd aantal";
        else run.repeat = RepeatMark{ScriptPosition(run.file), count};
        return;
    }
    if (run.repeat.count == 0) {
        run.message = "Geen HERHAAL <aantal>";
        return;
    }
    if (--run.repeat.count > 0) SeekScript(&run.file, run.repeat.position);
}

// The first AUDIT opens the file (appending, or creating it); every later one
// writes its text as a line. An audit that cannot be kept ends the script.
void Audit(ScriptRun& run, const std::string& argument) {
    if (run.audit < 0) {
        const DosOpenMode mode = DosFileExists(argument) ? DosOpenMode::kAppend : DosOpenMode::kCreate;
        if (DosOpen(argument, mode, &run.audit) != kDosOk) {
            run.audit   = -1;
            run.message = "Auditfile niet te openen";
        }
        return;
    }
    const std::string line = argument + "\r\n";
    if (DosWrite(run.audit, line.data(), line.size()) != kDosOk) run.message = "Auditfile niet te schrijven";
}

enum class Keyword { kWacht, kWachtOp, kZend, kKies, kSpring, kCursor, kHerhaal, kStop, kAudit };
struct KeywordEntry {
    std::string_view word;
    Keyword keyword;
};
constexpr KeywordEntry kKeywords[] = {
    {"WACHT", Keyword::kWacht},     {"WACHTOP", Keyword::kWachtOp}, {"ZEND", Keyword::kZend},
    {"KIES", Keyword::kKies},       {"SPRING", Keyword::kSpring},   {"CURSOR", Keyword::kCursor},
    {"HERHAAL", Keyword::kHerhaal}, {"STOP", Keyword::kStop},       {"AUDIT", Keyword::kAudit},
};

// The keyword is the first word, at most 7 characters (the rest of a longer
// word starts the argument); the argument follows after the spaces.
void SplitCommand(const std::string& line, std::string* keyword, std::string* argument) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) {
        *keyword = Cut(line, kScriptKeywordLength);
        argument->clear();
        return;
    }
    const size_t length = space < kScriptKeywordLength ? space : kScriptKeywordLength;
    *keyword            = line.substr(0, length);
    const size_t start  = line.find_first_not_of(' ', length);
    *argument           = start == std::string::npos ? "" : line.substr(start);
}

}  // namespace

void ExecuteScriptLine(ScriptRun& run, const std::string& line) {
    if (line.empty() || line[0] == ';' || line[0] == '*') return;
    if (line[0] == ':') {
        std::string name = line;
        ExpandCarets(name);
        EnterLabel(run, name);
        return;
    }
    std::string keyword, argument;
    SplitCommand(line, &keyword, &argument);
    const KeywordEntry* entry = nullptr;
    for (const KeywordEntry& candidate : kKeywords)
        if (candidate.word == keyword) entry = &candidate;
    if (!entry) {
        run.message = "Onbekend commando";
        return;
    }
    ExpandCarets(argument);
    switch (entry->keyword) {
    case Keyword::kWacht: Wacht(run, argument); break;
    case Keyword::kWachtOp: WachtOp(run, argument); break;
    case Keyword::kZend: Zend(run, argument); break;
    case Keyword::kKies: Kies(run, argument); break;
    case Keyword::kSpring: Jump(run, ":" + argument); break;
    case Keyword::kCursor: Cursor(run, argument); break;
    case Keyword::kHerhaal: Herhaal(run, argument); break;
    case Keyword::kStop:
        run.running = false;
        run.message = "Script geSTOPt";
        break;
    case Keyword::kAudit: Audit(run, argument); break;
    }
}
