// Sending: SendChar with its CTS and transmitter waits, and the modem strings.
#include "platform/console.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/timer.h"
#include "terminal/common/config.h"
#include "terminal/common/settings.h"
#include "terminal/line/serial_driver.h"
#include "terminal/line/uart_registers.h"

namespace {

// Polls of a status register before a send gives up. A count, not a time.
constexpr int kSendPollBudget    = 32767;
constexpr uint32_t kExtPauseMs   = 150;  // an external speed converter's buffer time
constexpr uint32_t kModemPauseMs = 500;  // each "-" of a modem string

// Polls a status register until mask is set or the budget runs out.
void PollUntilSet(uint16_t offset, uint8_t mask, int& budget) {
    while (budget > 0 && !(PortIn(UartRegister(offset)) & mask)) --budget;
}

}  // namespace

void SendChar(uint8_t ch) {
    if (serialPort.baseAddress == 0) return;  // no port was ever found
    PortOut(UartRegister(kUartModemControl), kMcrDtr | kMcrRts | kMcrOut2);

    int budget = kSendPollBudget;
    if (settings.waitForCts) {
        PollUntilSet(kUartModemStatus, kMsrClearToSend, budget);
        if (budget > 0) budget = kSendPollBudget;
    }
    PollUntilSet(kUartLineStatus, kLsrTransmitterEmpty, budget);

    if (budget == 0) {
        ConsoleWrite("<<TIMEOUT>> ");
        return;
    }
    if (settings.splitSpeed) {
        SendCharSoft75(ch);
        return;
    }
    if (settings.extPause) WaitMilliseconds(kExtPauseMs);
    DisableInterrupts();
    PortOut(UartRegister(kUartData), ch);
    EnableInterrupts();
}

void SendModemString(int index) {
    if (index < 0 || index >= kModemStringCount) return;
    for (const char c : ModemStrings[static_cast<size_t>(index)]) {
        if (c == '-') WaitMilliseconds(kModemPauseMs);
        else SendChar(static_cast<uint8_t>(c));
    }
}
