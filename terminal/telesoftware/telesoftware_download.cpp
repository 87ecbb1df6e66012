#include "terminal/telesoftware/telesoftware_download.h"

#include <cctype>
#include <cstdio>

#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/timer.h"
#include "terminal/common/beep.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/line/serial_driver.h"

namespace {

// A frame is asked for at most this often before the download stops.
constexpr int kCopiesOfAFrame = 3;
// A host that sends nothing for this long while a frame is awaited has gone.
constexpr uint64_t kSilenceMicroseconds = 20'000'000;
// The most a file may hold: a bound on what a host can make the program keep.
constexpr size_t kLargestFile = 4 * 1024 * 1024;
// The page's rows a block may stand on: all but the message row.
constexpr int kLastBlockRow = kPageRows - 1;

// The page as it arrived, its rows one after another; an attribute cell
// becomes a character no block holds.
std::string PageText() {
    std::string text;
    for (int row = 1; row <= kLastBlockRow; ++row) {
        for (int column = 1; column <= kPageColumns; ++column) {
            const uint8_t cell = pageImage.cells[PageIndex(row, column)];
            text.push_back(static_cast<char>(cell < 0x80 ? cell : 0x01));
        }
    }
    return text;
}

// The end of a download: the message on row 24 and the line of the report.
void Stop(std::string_view message, std::string_view reason) {
    PutStatusMessage(message);
    Beep();
    AddReportLine("telesoftware_failed=" + std::string(reason));
}

void SendText(std::string_view text) {
    for (char c : text) SendChar(static_cast<uint8_t>(c));
}

// Whether the frame awaited has begun a block (an |A came since it was asked for).
bool blockBegun = false;

// The end of a block as it comes: |Z and its three digits.
bool BlockEnded(const ReceivedWindow& window) {
    const std::string& t = window.text;
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "|A") == 0) blockBegun = true;
    if (t.size() < 5) return false;
    const size_t at = t.size() - 5;
    return t[at] == '|' && t[at + 1] == 'Z' && std::isdigit(static_cast<unsigned char>(t[at + 2])) &&
           std::isdigit(static_cast<unsigned char>(t[at + 3])) &&
           std::isdigit(static_cast<unsigned char>(t[at + 4]));
}

// Keys while a download runs: ESC and CTRL-C stop it; nothing else is sent,
// and no command key runs in the middle of it.
bool DownloadKey(uint8_t* key) {
    if (!BiosKeyWaiting()) return false;
    const uint8_t ascii = static_cast<uint8_t>(BiosReadKey() & 0xFF);
    if (ascii != kEscape && ascii != 0x03) return false;
    *key = ascii;
    return true;
}

enum class Wait : uint8_t { kArrived, kStopped, kSilent };

// What the host sends is shown until a block has ended; ESC or CTRL-C stop.
Wait AwaitBlock() {
    ReceivedWindow window(5);
    LinePassRules rules;
    rules.takes       = PassTakes::kAll;
    rules.window      = &window;
    rules.onReceived  = BlockEnded;
    rules.dispatchKey = DownloadKey;
    uint64_t heard    = MachineMicroseconds();
    blockBegun        = false;
    for (;;) {
        const LinePassResult pass = LinePass(rules);
        if (pass.done) return Wait::kArrived;
        if (pass.stopKey) return Wait::kStopped;
        if (pass.received) heard = MachineMicroseconds();
        else if (MachineMicroseconds() - heard > kSilenceMicroseconds) return Wait::kSilent;
    }
}

// Yes to a question on row 24: J; N, ESC and CTRL-C say no.
bool AskYes(std::string_view question) {
    PutStatusMessage(question);
    for (;;) {
        const uint8_t key = static_cast<uint8_t>(BiosReadKey() & 0xFF);
        if (key == 'j' || key == 'J') return true;
        if (key == 'n' || key == 'N' || key == kEscape || key == 0x03) return false;
    }
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Writes the file whole, never over one that is there without asking.
void WriteFile(const std::string& name, const std::string& bytes, int frames) {
    int result = DosWriteNewFile(name, bytes);
    if (result == kDosFileExists) {
        if (!AskYes(name + " bestaat al. Overschrijven (J/N)?")) {
            Stop(name + " niet overschreven", "exists");
            return;
        }
        result = DosWriteWholeFile(name, bytes);
    }
    if (result == kDosDiskFull) return Stop("Schijf vol: " + name + " niet geschreven", "disk_full");
    if (result != kDosOk) return Stop(name + " niet geschreven", "write_failed");
    char message[80];
    std::snprintf(message, sizeof message, "%s ontvangen: %zu bytes in %d frames", name.c_str(), bytes.size(),
                  frames);
    PutStatusMessage(message);
    AddReportLine("telesoftware=" + name + ":" + std::to_string(bytes.size()));
}

}  // namespace

EndOfLine TelesoftwareEndOfLine() {
    const std::string& word = Profile().telesoftwareEndOfLine;
    if (word == "crlf") return EndOfLine::kCrLf;
    if (word == "lf") return EndOfLine::kLf;
    return EndOfLine::kCr;
}

bool IsDosFileName(std::string_view name) {
    const size_t dot            = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (dot != std::string_view::npos && extension.empty()) return false;
    constexpr std::string_view kSigns = "!#$%&'()-@^_`{}~";
    for (std::string_view part : {base, extension}) {
        for (char c : part) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && kSigns.find(c) == std::string_view::npos)
                return false;
        }
    }
    const std::string device              = Upper(base);
    constexpr std::string_view kDevices[] = {"CON",  "NUL",  "PRN",  "AUX",  "COM1", "COM2",
                                             "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
    for (std::string_view d : kDevices) {
        if (device == d) return false;
    }
    return true;
}

void DownloadTelesoftware() {
    TelesoftwareBlock header;
    std::string name;
    int count = 0;
    if (FindBlock(PageText(), &header) != BlockCheck::kGood || !ReadHeaderBody(header.body, &name, &count))
        return Stop("Geen telesoftware op dit scherm", "no_header");
    if (name.empty()) return Stop("Kopframe zonder bestandsnaam", "no_name");
    if (count == 0) return Stop(name + ": 0 frames volgen", "no_frames");
    name = Upper(name);
    if (!IsDosFileName(name)) return Stop("Naam " + name + " geweigerd door DOS", "bad_name");

    DataDecoder data;
    data.endOfLine = TelesoftwareEndOfLine();
    std::string bytes;
    int frames    = 1;
    char expected = header.letter;
    while (!data.ended) {
        const bool continuation = expected == 'z';
        expected                = continuation ? 'a' : static_cast<char>(expected + 1);
        std::string request     = continuation ? "0" : std::string(1, static_cast<char>(kViewdataHash));
        TelesoftwareBlock block;
        BlockCheck check = BlockCheck::kNoBlock;
        for (int copy = 1;; ++copy) {
            SendText(request);
            const Wait wait = AwaitBlock();
            if (wait == Wait::kStopped) return Stop("Telesoftware afgebroken", "stopped");
            if (wait == Wait::kSilent) {
                if (blockBegun) return Stop(std::string("Frame ") + expected + " zonder einde", "unended");
                return Stop(std::string("Geen antwoord op frame ") + expected, "no_answer");
            }
            check = FindBlock(PageText(), &block);
            if (check == BlockCheck::kGood && block.letter == expected) break;
            if (copy == kCopiesOfAFrame) {
                if (check == BlockCheck::kGood)
                    return Stop(std::string("Frame ") + block.letter + " ontvangen, " + expected +
                                    " verwacht",
                                "wrong_letter");
                return Stop(std::string("Frame ") + expected + " drie keer fout ontvangen", "bad_frame");
            }
            request = "*00";
        }
        DecodeDataBody(block.body, &data, &bytes);
        ++frames;
        if (bytes.size() > kLargestFile) return Stop(name + " te groot", "too_large");
        char progress[80];
        std::snprintf(progress, sizeof progress, "%s: frame %c, %zu bytes", name.c_str(), expected,
                      bytes.size());
        PutStatusMessage(progress);
    }
    WriteFile(name, bytes, frames);
}
