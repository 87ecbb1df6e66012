// The termios settings of a serial device for the UART's speed and frame.
#pragma once
#include <termios.h>

#include "platform/serial.h"

// Speed (the nearest standard one), data bits, parity and stop bits from the
// divisor's speed and the line control register; the receiver on, modem
// lines not needed to open.
void TermiosFromLineConfig(termios* settings, SerialLineConfig config);
