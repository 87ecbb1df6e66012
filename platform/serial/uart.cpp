// The 8250 UART as a driver sees it: the receive buffer and transmit holding
// registers, the divisor latch behind DLAB, the interrupt enable and
// identification registers, line and modem control, line and modem status
// and the scratch register.
//
// Each UART is a client of the machine's loop. At a service point it lets its
// endpoint move bytes to and from the host, then takes the next byte for the
// program from the endpoint when the line could have carried it by now (one
// character time after the last, when pacing is on) and the receive buffer
// register is free, or has been full for a character time (the byte then
// overwrites it: an overrun, as on the chip). Without pacing, and with the
// program's receive ring known (receive_room.h), the next byte waits instead
// until the handler has read the last and the ring has room. The byte raises the port's IRQ
// when the receive interrupt is enabled and OUT2 gates the chip's interrupt
// output onto the bus; the program's handler then runs right there.
//
// A byte written to the transmit holding register goes to the endpoint at
// once, cut to the programmed word length, and the register shows empty again
// one character time later, so a driver that polls the line status sends at
// the line's speed.
#include "platform/serial/uart.h"

#include <algorithm>

#include "platform/idle.h"
#include "platform/interrupts.h"
#include "platform/machine_clock.h"
#include "platform/machine_loop.h"
#include "platform/ports.h"
#include "platform/receive_room.h"
#include "platform/serial/soft75_line.h"
#include "platform/timer.h"

namespace {

// Register offsets from the base address.
constexpr uint16_t kRegData        = 0;  // RBR / THR, DLL with DLAB
constexpr uint16_t kRegIntEnable   = 1;  // IER, DLM with DLAB
constexpr uint16_t kRegIntIdent    = 2;  // IIR (writes: no FIFO on an 8250)
constexpr uint16_t kRegLineControl = 3;
constexpr uint16_t kRegModemCtrl   = 4;
constexpr uint16_t kRegLineStatus  = 5;
constexpr uint16_t kRegModemStatus = 6;
constexpr uint16_t kRegScratch     = 7;

constexpr uint8_t kIerReceive          = 0x01;
constexpr uint8_t kIerTransmit         = 0x02;
constexpr uint8_t kIerLineStatus       = 0x04;
constexpr uint8_t kLcrDlab             = 0x80;
constexpr uint8_t kLcrBreak            = 0x40;
constexpr uint8_t kMcrDtr              = 0x01;
constexpr uint8_t kMcrRts              = 0x02;
constexpr uint8_t kMcrOut2             = 0x08;
constexpr uint8_t kLsrDataReady        = 0x01;
constexpr uint8_t kLsrOverrun          = 0x02;
constexpr uint8_t kLsrErrors           = 0x1E;  // overrun, parity, framing, break
constexpr uint8_t kLsrTransmitterEmpty = 0x60;  // THRE and TEMT
constexpr uint8_t kMsrCts = 0x10, kMsrDsr = 0x20, kMsrRi = 0x40, kMsrDcd = 0x80;

constexpr uint8_t kIirNone       = 0x01;
constexpr uint8_t kIirLineStatus = 0x06;
constexpr uint8_t kIirReceive    = 0x04;
constexpr uint8_t kIirTransmit   = 0x02;

constexpr uint32_t kUartClock = 115200;  // bit/s at divisor 1
// Bytes taken from an endpoint in one service when pacing is off (the program's
// handler takes each at once): bounds the work of one service point.
constexpr int kMostBytesPerService = 4096;
// The longest a line status read waits for a busy transmitter.
constexpr uint64_t kBusyPollMicros = 1000;

struct UartRegisters {
    uint8_t receiveBuffer   = 0;
    uint8_t interruptEnable = 0;
    uint8_t lineControl     = 0;
    uint8_t modemControl    = 0;
    uint8_t lineStatus      = 0;  // data ready and the error bits; THRE is added on read
    uint8_t modemLinesSeen  = 0;  // MSR bits 4..7 at the last read, for the delta bits
    uint8_t scratch         = 0;
    uint16_t divisor        = 12;
    bool transmitInterrupt  = false;  // THR empty, not yet acknowledged through the IIR
    bool interruptOutput    = false;  // the chip's interrupt output, gated by OUT2
};

struct Uart {
    bool attached = false;
    bool stopping = false;
    bool pace     = false;
    uint16_t base = 0;
    int irq       = 4;
    UartRegisters regs;
    uint64_t lastArrival          = 0;  // machine time the last byte entered the register
    bool anyArrival               = false;
    uint64_t transmitterBusyUntil = 0;
    SerialEndpoint endpoint;
    ReceiveRoomProbe room = nullptr;  // the program's ring, while its port is open
    SerialLineConfig lastConfig{0, 0};
    Soft75Decoder decoder;    // the break bit's changes and their times: the timing
    Soft75CellCounter cells;  // the writes of the register: the characters
    bool sends75 = false;     // a character went out at 75 bit/s since the speed was set
};

Uart uarts[kComPortCount];
uint64_t (*stampClock)() = MachineClockNow;

bool ValidIndex(int comIndex) { return comIndex >= 0 && comIndex < kComPortCount; }

uint8_t IdentifyInterrupt(const UartRegisters& r) {
    if ((r.interruptEnable & kIerLineStatus) && (r.lineStatus & kLsrErrors)) return kIirLineStatus;
    if ((r.interruptEnable & kIerReceive) && (r.lineStatus & kLsrDataReady)) return kIirReceive;
    if ((r.interruptEnable & kIerTransmit) && r.transmitInterrupt) return kIirTransmit;
    return kIirNone;  // modem status changes are seen when the MSR is read, never raised
}

// Recomputes the interrupt output after a change and tells the 8259 of an edge.
void UpdateInterruptOutput(Uart& u) {
    const bool output = (u.regs.modemControl & kMcrOut2) && IdentifyInterrupt(u.regs) != kIirNone;
    if (output == u.regs.interruptOutput) return;
    u.regs.interruptOutput = output;
    if (output) RaiseIrq(u.irq);
    else LowerIrq(u.irq);
}

SerialLineConfig LineConfig(const UartRegisters& r) {
    const uint32_t divisor = r.divisor ? r.divisor : 0x10000;
    return SerialLineConfig{kUartClock / divisor,
                            static_cast<uint8_t>(r.lineControl & ~(kLcrDlab | kLcrBreak))};
}

int DataBits(const UartRegisters& r) { return 5 + (r.lineControl & 0x03); }

// One character on the line in the programmed frame: start, data, parity, stop bits.
uint64_t CharacterMicros(const UartRegisters& r) {
    const int dataBits = DataBits(r);
    double bits        = 1 + dataBits + ((r.lineControl & 0x08) ? 1 : 0);
    if (r.lineControl & 0x04) bits += dataBits == 5 ? 1.5 : 2;
    else bits += 1;
    return static_cast<uint64_t>(bits * 1000000.0 / LineConfig(r).bitsPerSecond + 0.5);
}

void NoteConfigIfChanged(Uart& u) {
    const SerialLineConfig config = LineConfig(u.regs);
    if (config.bitsPerSecond == u.lastConfig.bitsPerSecond && config.lineControl == u.lastConfig.lineControl)
        return;
    if (config.bitsPerSecond != u.lastConfig.bitsPerSecond) u.sends75 = false;
    u.lastConfig = config;
    if (u.endpoint.setLineConfig) u.endpoint.setLineConfig(u.endpoint.context, config);
}

void TransmitToFarEnd(Uart& u, uint8_t byte) {
    if (u.endpoint.transmitByte) u.endpoint.transmitByte(u.endpoint.context, byte);
}

// When the next byte from the far end may enter the receive buffer register.
uint64_t NextArrivalDue(const Uart& u) {
    const uint64_t period = CharacterMicros(u.regs);
    uint64_t due          = 0;
    if (u.pace && u.anyArrival) due = u.lastArrival + period;
    // A byte the program has not taken stays a character time before the next overwrites it.
    if (u.regs.lineStatus & kLsrDataReady) due = std::max(due, u.lastArrival + period);
    return due;
}

// An unpaced line with the program's ring known brings a byte only when the
// handler has read the last one and the ring can keep one more: the rest
// waits with the host.
bool HeldForProgram(const Uart& u) {
    if (u.pace || !u.room) return false;
    return (u.regs.lineStatus & kLsrDataReady) || u.room() == 0;
}

// Moves the bytes the line could have carried by now from the endpoint into the UART.
void ReceiveFromEndpoint(Uart& u, uint64_t now) {
    const SerialEndpoint& e = u.endpoint;
    if (!e.peekByte || !e.takeByte) return;
    for (int moved = 0; moved < kMostBytesPerService && !u.stopping; ++moved) {
        if (HeldForProgram(u)) return;
        const uint64_t due = NextArrivalDue(u);
        if (now < due) return;
        uint8_t byte = 0;
        if (!e.peekByte(e.context, &byte)) return;
        e.takeByte(e.context);
        // Absolute times one character apart: a burst comes at the line's rate without
        // drift, even when the service came late; after a pause the byte comes now.
        const uint64_t period = CharacterMicros(u.regs);
        u.lastArrival         = u.anyArrival && due + period > now ? std::max(due, u.lastArrival) : now;
        u.anyArrival          = true;
        UartRegisters& r      = u.regs;
        if (r.lineStatus & kLsrDataReady) r.lineStatus |= kLsrOverrun;
        r.receiveBuffer = byte;
        r.lineStatus |= kLsrDataReady;
        NoteSerialReceive();
        // A byte that stays in the register raises no new edge: drop the old one first.
        if (r.interruptOutput) {
            r.interruptOutput = false;
            LowerIrq(u.irq);
        }
        UpdateInterruptOutput(u);                               // the program's handler may run right here
        if (!u.pace && (r.lineStatus & kLsrDataReady)) return;  // not taken: wait a character time
    }
}

// The timing of frames the software transmitter finished by now (the characters
// themselves come from the register's writes).
void ReadBackSoft75(Uart& u, uint64_t now) {
    if (u.endpoint.realLine) return;
    // The break bit's changes carry the times of stampClock: the frame is due on it too.
    now = stampClock == MachineClockNow ? now : stampClock();
    Soft75TimePassed(u.decoder, now);
}

void Service(void* context, uint64_t now) {
    Uart& u = *static_cast<Uart*>(context);
    if (!u.attached || u.stopping) return;
    if (u.endpoint.service) u.endpoint.service(u.endpoint.context, now);
    ReadBackSoft75(u, now);
    ReceiveFromEndpoint(u, now);
}

void Watch(void* context, uint64_t now, LoopWaitSet* set) {
    Uart& u = *static_cast<Uart*>(context);
    if (!u.attached || u.stopping) return;
    if (u.endpoint.watch) u.endpoint.watch(u.endpoint.context, now, set);
    uint64_t frameDeadline = 0;
    if (!u.endpoint.realLine && Soft75FrameDeadline(u.decoder, &frameDeadline)) WakeAt(set, frameDeadline);
    // A byte held for the program comes once the program has taken from its ring,
    // which it does running, not waiting.
    uint8_t byte = 0;
    if (!HeldForProgram(u) && u.endpoint.peekByte && u.endpoint.peekByte(u.endpoint.context, &byte))
        WakeAt(set, NextArrivalDue(u));
}

uint8_t ModemLines(Uart& u) {
    const SerialEndpoint& e = u.endpoint;
    const bool ctsOn        = e.clearToSend ? e.clearToSend(e.context) : (u.regs.modemControl & kMcrRts) != 0;
    const bool dcd          = e.carrierDetect ? e.carrierDetect(e.context) : true;
    return static_cast<uint8_t>((ctsOn ? kMsrCts : 0) | kMsrDsr | (dcd ? kMsrDcd : 0));
}

uint8_t ReadModemStatus(Uart& u) {
    const uint8_t lines = ModemLines(u);
    const uint8_t seen  = u.regs.modemLinesSeen;
    uint8_t deltas      = 0;
    if ((lines ^ seen) & kMsrCts) deltas |= 0x01;
    if ((lines ^ seen) & kMsrDsr) deltas |= 0x02;
    if ((seen & kMsrRi) && !(lines & kMsrRi)) deltas |= 0x04;  // trailing edge of ring
    if ((lines ^ seen) & kMsrDcd) deltas |= 0x08;
    u.regs.modemLinesSeen = lines;
    return static_cast<uint8_t>(lines | deltas);
}

bool TransmitterBusy(const Uart& u) { return MachineClockNow() < u.transmitterBusyUntil; }

uint8_t ReadRegister(void* context, uint16_t port) {
    Uart& u               = *static_cast<Uart*>(context);
    const uint16_t offset = static_cast<uint16_t>(port - u.base);
    // A driver polls the UART in a loop: that is where a real ISR would come in.
    ServicePoint();
    if (offset == kRegModemStatus) return ReadModemStatus(u);
    // A driver that polls for the holding register sleeps a little at each poll
    // (as a read on the ISA bus took its time), servicing the line meanwhile,
    // instead of spinning through its poll budget in a few microseconds.
    if (offset == kRegLineStatus && TransmitterBusy(u))
        LoopWaitUntil(std::min(u.transmitterBusyUntil, MachineClockNow() + kBusyPollMicros));
    UartRegisters& r = u.regs;
    const bool dlab  = r.lineControl & kLcrDlab;
    uint8_t value    = 0xFF;
    switch (offset) {
    case kRegData:
        if (dlab) {
            value = static_cast<uint8_t>(r.divisor & 0xFF);
        } else {
            value        = r.receiveBuffer;
            r.lineStatus = static_cast<uint8_t>(r.lineStatus & ~kLsrDataReady);
        }
        break;
    case kRegIntEnable: value = dlab ? static_cast<uint8_t>(r.divisor >> 8) : r.interruptEnable; break;
    case kRegIntIdent:
        value = IdentifyInterrupt(r);
        if (value == kIirTransmit) r.transmitInterrupt = false;
        break;
    case kRegLineControl: value = r.lineControl; break;
    case kRegModemCtrl: value = r.modemControl; break;
    case kRegLineStatus:
        value        = static_cast<uint8_t>(r.lineStatus | (TransmitterBusy(u) ? 0 : kLsrTransmitterEmpty));
        r.lineStatus = static_cast<uint8_t>(r.lineStatus & ~kLsrErrors);
        break;
    case kRegScratch: value = r.scratch; break;
    default: break;
    }
    UpdateInterruptOutput(u);
    return value;
}

void WriteLineControl(Uart& u, uint8_t value) {
    UartRegisters& r     = u.regs;
    const uint8_t before = r.lineControl;
    r.lineControl        = value;
    const bool on        = value & kLcrBreak;
    if ((before ^ value) & kLcrBreak) {
        const uint64_t at = stampClock();
        if (u.endpoint.setBreak) u.endpoint.setBreak(u.endpoint.context, on, at);
        if (!u.endpoint.realLine) Soft75LevelChanged(u.decoder, !on, at);
    }
    // Where the far end is not a real line, each write is one cell of a software
    // transmitter's frame: the character is read back from the writes.
    if (!u.endpoint.realLine && !(value & kLcrDlab)) {
        const int character = Soft75CellWritten(u.cells, !on);
        if (character >= 0) {
            u.sends75 = true;
            TransmitToFarEnd(u, static_cast<uint8_t>(character));
        }
    }
    // The divisor counts once the latch is closed again; the frame at once.
    if (!(value & kLcrDlab)) NoteConfigIfChanged(u);
}

void WriteRegister(void* context, uint16_t port, uint8_t value) {
    Uart& u               = *static_cast<Uart*>(context);
    const uint16_t offset = static_cast<uint16_t>(port - u.base);
    UartRegisters& r      = u.regs;
    const bool dlab       = r.lineControl & kLcrDlab;
    switch (offset) {
    case kRegData:
        if (dlab) {
            r.divisor = static_cast<uint16_t>((r.divisor & 0xFF00) | value);
        } else {
            // On the wire go the programmed data bits; a real line adds the parity itself.
            const uint8_t mask     = static_cast<uint8_t>((1u << DataBits(r)) - 1);
            u.transmitterBusyUntil = MachineClockNow() + CharacterMicros(r);
            r.transmitInterrupt    = true;
            u.sends75              = false;  // the UART sends at its own speed now
            TransmitToFarEnd(u, static_cast<uint8_t>(value & mask));
        }
        break;
    case kRegIntEnable:
        if (dlab) {
            r.divisor = static_cast<uint16_t>((r.divisor & 0x00FF) | value << 8);
        } else {
            // Enabling the transmit interrupt with the holding register empty raises it.
            if ((value & kIerTransmit) && !(r.interruptEnable & kIerTransmit)) r.transmitInterrupt = true;
            r.interruptEnable = static_cast<uint8_t>(value & 0x0F);
        }
        break;
    case kRegLineControl: WriteLineControl(u, value); break;
    case kRegModemCtrl: {
        const uint8_t before = r.modemControl;
        r.modemControl       = static_cast<uint8_t>(value & 0x1F);
        // OUT2 counts too: a program that hangs up by clearing the whole register
        // tells the far end so even when DTR was never raised.
        if (((before ^ r.modemControl) & (kMcrDtr | kMcrRts | kMcrOut2)) && u.endpoint.setControlLines)
            u.endpoint.setControlLines(u.endpoint.context, r.modemControl & kMcrDtr,
                                       r.modemControl & kMcrRts);
        break;
    }
    case kRegScratch: r.scratch = value; break;
    default: break;  // IIR, LSR and MSR are read-only
    }
    UpdateInterruptOutput(u);
}

void ResetUart(Uart& u, int comIndex, bool paceReceive) {
    u.stopping             = false;
    u.pace                 = paceReceive;
    u.base                 = kComPortBase[comIndex];
    u.irq                  = ComPortIrq(u.base);
    u.regs                 = UartRegisters{};
    u.lastArrival          = 0;
    u.anyArrival           = false;
    u.transmitterBusyUntil = 0;
    u.endpoint             = SerialEndpoint{};
    u.room                 = nullptr;
    u.lastConfig           = LineConfig(u.regs);
    u.decoder              = Soft75Decoder{};
    u.cells                = Soft75CellCounter{};
    u.sends75              = false;
}

}  // namespace

void UartAttach(int comIndex, bool paceReceive) {
    if (!ValidIndex(comIndex)) return;
    UartDetach(comIndex);
    Uart& u = uarts[comIndex];
    ResetUart(u, comIndex, paceReceive);
    u.attached = true;
    PortDevice device;
    device.read    = ReadRegister;
    device.write   = WriteRegister;
    device.context = &u;
    AttachPorts(u.base, static_cast<uint16_t>(u.base + 7), device);
    LoopClient client;
    client.context = &u;
    client.service = Service;
    client.watch   = Watch;
    AddLoopClient(client);
}

void UartConnect(int comIndex, const SerialEndpoint& endpoint) {
    if (!ValidIndex(comIndex)) return;
    Uart& u = uarts[comIndex];
    if (u.attached) u.endpoint = endpoint;
}

void UartBeginStop(int comIndex) {
    if (!ValidIndex(comIndex)) return;
    uarts[comIndex].stopping = true;
}

void UartDetach(int comIndex) {
    if (!ValidIndex(comIndex)) return;
    Uart& u    = uarts[comIndex];
    u.stopping = true;
    RemoveLoopClient(&u);
    if (!u.attached) return;
    u.attached = false;
    u.endpoint = SerialEndpoint{};
    DetachPorts(u.base, static_cast<uint16_t>(u.base + 7));
}

UartLine UartLineNow(int comIndex, uint64_t now) {
    UartLine view;
    if (!ValidIndex(comIndex) || !uarts[comIndex].attached) return view;
    const Uart& u      = uarts[comIndex];
    view.attached      = true;
    view.opened        = (u.regs.modemControl & (kMcrDtr | kMcrOut2)) != 0;
    view.bitsPerSecond = LineConfig(u.regs).bitsPerSecond;
    view.sends75       = u.sends75;
    if (u.endpoint.describe) u.endpoint.describe(u.endpoint.context, now, &view.line);
    return view;
}

void SetReceiveRoom(uint16_t uartBase, ReceiveRoomProbe room) {
    for (Uart& u : uarts)
        if (u.attached && u.base == uartBase) u.room = room;
}

void UartUseClock(uint64_t (*microseconds)()) { stampClock = microseconds ? microseconds : MachineClockNow; }

uint64_t Soft75BadCharacters(int comIndex) {
    return ValidIndex(comIndex) ? uarts[comIndex].cells.badCharacters : 0;
}

Soft75LineTiming Soft75Timing(int comIndex) {
    return ValidIndex(comIndex) ? uarts[comIndex].decoder.timing : Soft75LineTiming{};
}

void Soft75ResetLineTiming(int comIndex) {
    if (ValidIndex(comIndex)) Soft75ResetTiming(uarts[comIndex].decoder);
}
