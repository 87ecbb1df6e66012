// Opening and closing the port, the receive interrupt and ReceiveChar.
#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/receive_room.h"
#include "terminal/line/receive_buffer.h"
#include "terminal/line/serial_driver.h"
#include "terminal/line/uart_registers.h"

SerialPortState serialPort = {};
ReceiveBufferState ReceiveBuffer;

namespace {

struct SpeedCode {
    int bitsPerSecond;
    uint8_t code;  // bits 7..5 of the BIOS serial parameter byte
};
constexpr SpeedCode kSpeedCodeTable[] = {
    {110, 0x00},  {150, 0x20},  {300, 0x40},  {600, 0x60},
    {1200, 0x80}, {2400, 0xA0}, {4800, 0xC0}, {9600, 0xE0},
};

constexpr uint8_t kParityEven = 0x18, kParityOdd = 0x08;
constexpr uint8_t kSevenDataBits = 0x02, kEightDataBits = 0x03, kTwoStopBits = 0x04;

// What the vector held before OpenPort installed the handler; ClosePort puts it back.
struct VectorKeeper {
    uint8_t vector            = 0;
    InterruptHandler previous = nullptr;
    bool installed            = false;
};
VectorKeeper vectorKeeper = {};

uint8_t SerialParameterByte(int speed, char parity, int dataBits, int stopBits) {
    uint8_t code = kSpeedCodeTable[std::size(kSpeedCodeTable) - 1].code;  // unknown: 9600
    for (const SpeedCode& row : kSpeedCodeTable) {
        if (row.bitsPerSecond == speed) {
            code = row.code;
            break;
        }
    }
    if (parity == 'E' || parity == 'e') code |= kParityEven;
    else if (parity == 'O' || parity == 'o') code |= kParityOdd;
    code |= dataBits == 7 ? kSevenDataBits : kEightDataBits;
    if (stopBits == 2) code |= kTwoStopBits;
    return code;
}

uint8_t IrqBit() { return static_cast<uint8_t>(1u << serialPort.irqNumber); }

// What the handler can still keep: a line that is not paced brings no more.
uint32_t RoomInReceiveBuffer() { return ReceiveBufferRoom(ReceiveBuffer); }

[[noreturn]] void PortNotSupported(int port) {
    ConsoleWriteLine("COM" + std::to_string(port) + ": niet ondersteund door uw DOS");
    ExitProgram(0);
}

}  // namespace

void ResetSerialDriver() {
    ClosePort();
    serialPort = SerialPortState{};
    EmptyReceiveBuffer(ReceiveBuffer);
}

bool OpenPort(int port, int speed, char parity, int dataBits, int stopBits) {
    if (serialPort.open) ClosePort();

    if (port < 1 || port > 4) PortNotSupported(port);
    const uint16_t base = PeekWord(kBiosDataSegment, static_cast<uint16_t>(kBdaComTable + 2 * (port - 1)));
    if (base == 0) PortNotSupported(port);

    serialPort.portNumber         = static_cast<int16_t>(port);
    serialPort.baseAddress        = base;
    serialPort.irqNumber          = PortIrq(base);
    serialPort.lineControlAddress = UartRegister(kUartLineControl);

    if (PortIn(UartRegister(kUartInterruptId)) & kIirUnusedBits) return false;

    EmptyReceiveBuffer(ReceiveBuffer);

    Registers registers;
    registers.ax = MakeWord(0x00, SerialParameterByte(speed, parity, dataBits, stopBits));
    registers.dx = static_cast<uint16_t>(port - 1);
    CallBios(kBiosSerial, registers);

    const uint8_t vector = static_cast<uint8_t>(serialPort.irqNumber + 8);
    vectorKeeper         = {vector, GetInterruptVector(vector), true};
    SetInterruptVector(vector, SerialInterruptHandler);
    SetReceiveRoom(base, RoomInReceiveBuffer);

    DisableInterrupts();
    PortOut(UartRegister(kUartLineControl),
            static_cast<uint8_t>(PortIn(UartRegister(kUartLineControl)) & ~kLcrDivisorLatch));
    PortIn(UartRegister(kUartLineStatus));  // stale status
    PortIn(UartRegister(kUartData));        // stale data
    PortOut(kPicMask, static_cast<uint8_t>(PortIn(kPicMask) & ~IrqBit()));
    PortOut(UartRegister(kUartInterruptEnable), kIerReceivedData);
    PortOut(UartRegister(kUartModemControl),
            static_cast<uint8_t>(PortIn(UartRegister(kUartModemControl)) | kMcrOut2));
    EnableInterrupts();

    serialPort.open = true;
    return true;
}

void ClosePort() {
    if (!serialPort.open) return;
    DisableInterrupts();
    PortOut(kPicMask, static_cast<uint8_t>(PortIn(kPicMask) | IrqBit()));
    PortOut(UartRegister(kUartInterruptEnable), 0);
    EnableInterrupts();
    SetReceiveRoom(serialPort.baseAddress, nullptr);
    if (vectorKeeper.installed) {
        SetInterruptVector(vectorKeeper.vector, vectorKeeper.previous);
        vectorKeeper.installed = false;
    }
    serialPort.open = false;
}

void DropDtr() {
    if (serialPort.baseAddress == 0) return;  // no port was ever found
    PortOut(UartRegister(kUartModemControl), 0);
}

void SerialInterruptHandler() {
    EnableInterrupts();  // the clock and other higher-priority interrupts may nest
    StoreReceivedByte(ReceiveBuffer, PortIn(UartRegister(kUartData)));
    DisableInterrupts();
    PortOut(kPicCommand, kPicEndOfInterrupt);
}

bool ReceiveChar(uint8_t* ch) {
    uint8_t byte = 0;
    if (!TakeReceivedByte(ReceiveBuffer, &byte)) return false;
    *ch = static_cast<uint8_t>(byte & 0x7F);
    return true;
}
