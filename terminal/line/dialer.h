// The modem's set-up at start-up, the "Nummerkiezer" menu over the phone
// book, and the dial with its reply window. The modem is driven only by the
// configured strings (terminal/automation/config.h).
#pragma once

// Sends the INIT string and drains the replies until a quiet second.
void ModemInit();
// Lists the phone book and dials the entry whose digit is typed.
void DialMenu();
// Dials PhoneBook entry 1..9 and shows what the modem answers until a configured
// connect or busy reply, or Ctrl-C or ESC.
void Dial(int entry);
