// The RS-232 line: one of COM1..COM4 on the 8250 UART whose base address the
// BIOS data area gives. Received characters arrive by interrupt in a ring
// buffer (receive_buffer.h); characters are sent by polling, straight to the
// UART or, for 1200/75 split speed, by a software 75 bit/s transmitter that
// clocks them out through the UART's break bit.
#pragma once
#include <cstdint>

struct SerialPortState {
    int16_t portNumber          = 0;  // 1..4
    uint16_t baseAddress        = 0;  // from the BIOS COM address table
    int16_t irqNumber           = 0;  // 3 or 4
    bool open                   = false;
    uint16_t lineControlAddress = 0;  // base + 3: the software transmitter's break bit
    // Busy-wait count set by CalibrateBitDelay: 13 runs of it make one 75 bit/s cell
    // on the calibrating machine. 32 bits wide: a modern host counts far beyond 16 bits
    // in one clock tick.
    uint32_t BitDelayCount = 0;
};

extern SerialPortState serialPort;

// The I/O port of a register of the port's UART (offsets in uart_registers.h).
inline uint16_t UartRegister(uint16_t offset) {
    return static_cast<uint16_t>(serialPort.baseAddress + offset);
}

// The interrupt line of a COM base address: 4 for 3F8h and 3E8h, else 3.
constexpr int16_t PortIrq(uint16_t baseAddress) { return (baseAddress & 0x0700) == 0x0300 ? 4 : 3; }

// The port closed and the receive buffer empty, as at program start.
void ResetSerialDriver();

// Opens COM port (1..4) at speed bit/s; parity 'E'/'e' even, 'O'/'o' odd, else none;
// dataBits 7 or else 8; stopBits 2 or else 1. A port that is open is closed first and
// its unread characters are discarded. False when no UART answers at the port's
// address. A port outside 1..4 or without a BIOS address ends the program.
bool OpenPort(int port, int speed, char parity, int dataBits, int stopBits);
// Masks the port's interrupt and turns the UART's interrupts off; nothing when closed.
void ClosePort();
// DTR, RTS and OUT2 off: the modem hangs up and nothing more is received until the
// next SendChar raises them again.
void DropDtr();
// The oldest unread character with bit 7 cleared; false, ch untouched, when none.
bool ReceiveChar(uint8_t* ch);
// Sends one byte: waits for CTS when asked, for the transmitter within a bounded
// poll, then hands it to the UART (or clocks it out at 75 bit/s). On a timeout the
// byte is dropped and "<<TIMEOUT>> " is written on the console.
void SendChar(uint8_t ch);
// Sends entry index (0..6) of ModemStrings; each "-" is a pause of 500 ms.
void SendModemString(int index);
// Measures BitDelayCount against the BIOS clock tick.
void CalibrateBitDelay();
// One character at 75 bit/s through the break bit: start, 7 data bits, even parity,
// stop. Used only by SendChar.
void SendCharSoft75(uint8_t ch);
// Installed on vector IRQ + 8 by OpenPort: one received byte into the ring buffer.
void SerialInterruptHandler();
