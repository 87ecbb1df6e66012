// The "Nummerkiezer" menu and the dial.
#include <string>

#include "platform/keyboard.h"
#include "terminal/common/beep.h"
#include "terminal/common/config.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/line/dialer.h"
#include "terminal/line/serial_driver.h"
#include "terminal/line/speed_menu.h"

namespace {

constexpr uint8_t kCtrlC            = 0x03;
constexpr int kNameColumnWidth      = 9;   // names of up to 8 and at least one space
constexpr int kLowestSafeRow        = 21;  // from here the dial messages would scroll off
constexpr size_t kReplyWindowLength = 40;

// The number with each dash replaced by the STREEP string, cut to 40.
std::string NumberToDial(const std::string& stored) {
    const std::string& dash = ModemStrings[kModemStreep];
    std::string number      = stored;
    size_t i                = 0;
    while (i < number.size()) {
        if (number[i] != '-') {
            ++i;
            continue;
        }
        number.replace(i, 1, dash);
        if (number.size() > kModemStringLength) number.resize(kModemStringLength);
        i += dash.size();
    }
    return number;
}

// Compares every configured reply with the window; handles each that occurs.
bool HandleReplies(const ReceivedWindow& window) {
    bool done = false;
    for (int i = 1; i <= kLastBusyResponse; ++i) {
        const std::string& reply = ModemResponses.reply[static_cast<size_t>(i)];
        if (reply.empty() || !WindowHolds(window, reply)) continue;
        PutTextLine("\r\nOntvangen: " + reply);
        if (i < kFirstBusyResponse) SetLineSpeed(i);
        else PutTextLine("\r\nTelefoonnummer bezet");
        done = true;
    }
    return done;
}

}  // namespace

void DialMenu() {
    SaveScreen();
    DrawMenuTitle("Nummerkiezer");
    for (int i = 1; i <= PhoneBook.count; ++i) {
        const PhoneBookEntry& entry = PhoneBook.entry[static_cast<size_t>(i)];
        std::string line            = "\033E";
        line += static_cast<char>('0' + i);
        line += "\033C";
        line += entry.name;
        PutText(line);
        for (size_t column = entry.name.size(); column < kNameColumnWidth; ++column) PutChar(' ');
        PutTextLine("\033E" + entry.number);
    }
    PutText("\n\033CTe kiezen nummer: ");
    PutChar(kCursorOn);

    for (;;) {
        const uint16_t key  = BiosReadKey();
        const uint8_t ascii = static_cast<uint8_t>(key & 0xFF);
        if (ascii == 0) continue;  // an extended key: ignored without a sound
        if (ascii == kReturn || ascii == kCtrlC || ascii == kEscape) break;
        if (ascii >= '1' && ascii <= '0' + PhoneBook.count) {
            PutChar(kCursorOff);
            DropSavedScreen();
            Dial(ascii - '0');  // the dial's messages stay on the menu page
            return;
        }
        Beep();
    }
    PutChar(kCursorOff);
    RestoreScreen();
}

void Dial(int entry) {
    if (entry < 1 || entry > PhoneBook.count) return;
    const PhoneBookEntry& target = PhoneBook.entry[static_cast<size_t>(entry)];
    if (decoder.cursorRow >= kLowestSafeRow) PutChar(kFormFeed);
    PutTextLine("\r\n\n\033BVerbinding opbouwen met " + target.name + "\n");

    AssignCut(ModemStrings[kModemDial],
              ModemStrings[kModemVoor] + NumberToDial(target.number) + ModemStrings[kModemNa],
              kModemStringLength);
    SendModemString(kModemDial);

    // Every reply of the modem is shown, and recorded as the main loop records
    // what the line brings (a host that answers before the connect reply
    // matches is in the logfile too). Typed characters go to the modem.
    ReceivedWindow window(kReplyWindowLength);
    LinePassRules dial;
    dial.window     = &window;
    dial.onReceived = HandleReplies;
    bool done       = false;
    while (!done) {
        const LinePassResult pass = LinePass(dial);
        done                      = pass.done || pass.stopKey;
    }
    PutTextLine("\r\nEinde kiespoging");
}
