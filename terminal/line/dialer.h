// The modem's set-up at start-up, the "Nummerkiezer" menu over the phone
// book, and the dial with its reply window. The modem is driven only by the
// configured strings (terminal/common/config.h).
#pragma once
#include <string_view>

// True when the modem string holds a Hayes command line: "AT" at its start or
// after a CR, once pauses ("-"), the escape ("+") and spaces are passed.
bool HoldsModemCommand(std::string_view text);
// On a line without a modem, one line on the console when INIT, HANGOP or
// RESET hold modem commands (they would reach the host as text).
void WarnOfModemCommandsOnDirectLine();
// Sends the INIT string and drains the replies until a quiet second.
void ModemInit();
// Lists the phone book and dials the entry whose digit is typed.
void DialMenu();
// Dials PhoneBook entry 1..9 and shows what the modem answers until a configured
// connect or busy reply, or Ctrl-C or ESC.
void Dial(int entry);
