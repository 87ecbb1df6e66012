// The 8250 UART as a driver sees it: the receive buffer and transmit holding
// registers, the divisor latch behind DLAB, the interrupt enable and
// identification registers, line and modem control, line and modem status
// and the scratch register.
//
// A received byte comes from the endpoint's reader thread. It lands in the
// receive buffer register and, when the receive interrupt is enabled and
// OUT2 gates the chip's interrupt output onto the bus, raises the port's
// IRQ; the program's handler then reads the byte on that same thread. When
// nobody takes the byte, it stays in the register for one character time of
// the programmed frame and the next byte overwrites it (overrun), as on the
// chip; the reader thread sleeps meanwhile, it never spins.
//
// Every call into the endpoint and into the interrupt controller is made
// without the UART's lock held: a handler reads the UART's registers, and an
// endpoint may take locks of its own.
#include "platform/serial/uart.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/idle.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/serial/soft75_line.h"
#include "platform/timer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Register offsets from the base address.
constexpr uint16_t kRegData        = 0;  // RBR / THR, DLL with DLAB
constexpr uint16_t kRegIntEnable   = 1;  // IER, DLM with DLAB
constexpr uint16_t kRegIntIdent    = 2;  // IIR (writes: no FIFO on an 8250)
constexpr uint16_t kRegLineControl = 3;
constexpr uint16_t kRegModemCtrl   = 4;
constexpr uint16_t kRegLineStatus  = 5;
constexpr uint16_t kRegModemStatus = 6;
constexpr uint16_t kRegScratch     = 7;

constexpr uint8_t kIerReceive     = 0x01;
constexpr uint8_t kIerTransmit    = 0x02;
constexpr uint8_t kIerLineStatus  = 0x04;
constexpr uint8_t kLcrDlab        = 0x80;
constexpr uint8_t kLcrBreak       = 0x40;
constexpr uint8_t kMcrDtr         = 0x01;
constexpr uint8_t kMcrRts         = 0x02;
constexpr uint8_t kMcrOut2        = 0x08;
constexpr uint8_t kLsrDataReady   = 0x01;
constexpr uint8_t kLsrOverrun     = 0x02;
constexpr uint8_t kLsrErrors      = 0x1E;  // overrun, parity, framing, break
constexpr uint8_t kLsrTransmitterEmpty = 0x60;  // THRE and TEMT
constexpr uint8_t kMsrCts = 0x10, kMsrDsr = 0x20, kMsrRi = 0x40, kMsrDcd = 0x80;

constexpr uint8_t kIirNone         = 0x01;
constexpr uint8_t kIirLineStatus   = 0x06;
constexpr uint8_t kIirReceive      = 0x04;
constexpr uint8_t kIirTransmit     = 0x02;

constexpr uint32_t kUartClock = 115200;  // bit/s at divisor 1

struct UartRegisters {
    uint8_t receiveBuffer = 0;
    uint8_t interruptEnable = 0;
    uint8_t lineControl = 0;
    uint8_t modemControl = 0;
    uint8_t lineStatus = 0;          // data ready and the error bits; THRE is added on read
    uint8_t modemLinesSeen = 0;      // MSR bits 4..7 at the last read, for the delta bits
    uint8_t scratch = 0;
    uint16_t divisor = 12;
    bool transmitterBusy = false;    // a byte was just written: the next LSR read shows it going
    bool transmitInterrupt = false;  // THR empty, not yet acknowledged through the IIR
    bool interruptOutput = false;    // the chip's interrupt output, gated by OUT2
};

struct Uart {
    std::mutex lock;
    std::condition_variable received;  // the byte was taken, or the UART stops
    std::condition_variable lineWork;  // the soft-75 line thread has something to do
    bool attached = false;
    bool stopping = false;
    bool pace = false;
    uint16_t base = 0;
    int irq = 4;
    UartRegisters regs;
    uint64_t bytesDelivered = 0;
    Clock::time_point nextDelivery{};
    SerialEndpoint endpoint;
    SerialLineConfig lastConfig{0, 0};
    Soft75Decoder decoder;
    std::deque<uint8_t> decoded;  // characters read back from the break bit, to transmit
    std::thread lineThread;
};

Uart uarts[kComPortCount];
std::atomic<uint64_t (*)()> stampClock{MachineMicroseconds};

// What a register access must do once the lock is released, in this order.
struct Effects {
    bool config = false;
    SerialLineConfig lineConfig{0, 0};
    bool controlLines = false;
    bool dtr = false, rts = false;
    bool breakChanged = false;
    bool breakOn = false;
    uint64_t breakAt = 0;
    bool transmit = false;
    uint8_t byte = 0;
    int interruptEdge = 0;  // +1 raise the IRQ, -1 the request went away
};

bool ValidIndex(int comIndex) { return comIndex >= 0 && comIndex < kComPortCount; }

uint8_t IdentifyInterrupt(const UartRegisters& r) {
    if ((r.interruptEnable & kIerLineStatus) && (r.lineStatus & kLsrErrors)) return kIirLineStatus;
    if ((r.interruptEnable & kIerReceive) && (r.lineStatus & kLsrDataReady)) return kIirReceive;
    if ((r.interruptEnable & kIerTransmit) && r.transmitInterrupt) return kIirTransmit;
    return kIirNone;  // modem status changes are seen when the MSR is read, never raised
}

// Recomputes the interrupt output after a change; records its edge.
void UpdateInterruptOutput(Uart& u, Effects& effects) {
    const bool output = (u.regs.modemControl & kMcrOut2) && IdentifyInterrupt(u.regs) != kIirNone;
    if (output != u.regs.interruptOutput) effects.interruptEdge = output ? 1 : -1;
    u.regs.interruptOutput = output;
}

SerialLineConfig LineConfig(const UartRegisters& r) {
    const uint32_t divisor = r.divisor ? r.divisor : 0x10000;
    return SerialLineConfig{kUartClock / divisor,
                            static_cast<uint8_t>(r.lineControl & ~(kLcrDlab | kLcrBreak))};
}

void NoteConfigIfChanged(Uart& u, Effects& effects) {
    const SerialLineConfig config = LineConfig(u.regs);
    if (config.bitsPerSecond == u.lastConfig.bitsPerSecond &&
        config.lineControl == u.lastConfig.lineControl)
        return;
    u.lastConfig       = config;
    effects.config     = true;
    effects.lineConfig = config;
}

// One character on the line in the programmed frame: start, data, parity, stop bits.
Clock::duration CharacterTime(const UartRegisters& r) {
    const int dataBits = 5 + (r.lineControl & 0x03);
    double bits = 1 + dataBits + ((r.lineControl & 0x08) ? 1 : 0);
    if (r.lineControl & 0x04) bits += dataBits == 5 ? 1.5 : 2;
    else bits += 1;
    const double bitsPerSecond = LineConfig(r).bitsPerSecond;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(bits / bitsPerSecond));
}

void ApplyEffects(Uart& u, const Effects& effects) {
    const SerialEndpoint& e = u.endpoint;
    if (effects.config && e.setLineConfig) e.setLineConfig(e.context, effects.lineConfig);
    if (effects.controlLines && e.setControlLines) e.setControlLines(e.context, effects.dtr, effects.rts);
    if (effects.breakChanged && e.setBreak) e.setBreak(e.context, effects.breakOn, effects.breakAt);
    if (effects.transmit && e.transmitByte) e.transmitByte(e.context, effects.byte);
    if (effects.interruptEdge > 0) RaiseIrq(u.irq);
    if (effects.interruptEdge < 0) LowerIrq(u.irq);
}

uint8_t ModemLines(Uart& u) {
    // Asked before the lock is taken: an endpoint's own lock must never nest inside ours.
    const SerialEndpoint& e = u.endpoint;
    const int cts = e.clearToSend ? (e.clearToSend(e.context) ? 1 : 0) : -1;
    const bool dcd = e.carrierDetect ? e.carrierDetect(e.context) : true;
    std::lock_guard<std::mutex> hold(u.lock);
    const bool ctsOn = cts < 0 ? (u.regs.modemControl & kMcrRts) != 0 : cts == 1;
    return static_cast<uint8_t>((ctsOn ? kMsrCts : 0) | kMsrDsr | (dcd ? kMsrDcd : 0));
}

uint8_t ReadModemStatus(Uart& u) {
    const uint8_t lines = ModemLines(u);
    std::lock_guard<std::mutex> hold(u.lock);
    const uint8_t seen = u.regs.modemLinesSeen;
    uint8_t deltas = 0;
    if ((lines ^ seen) & kMsrCts) deltas |= 0x01;
    if ((lines ^ seen) & kMsrDsr) deltas |= 0x02;
    if ((seen & kMsrRi) && !(lines & kMsrRi)) deltas |= 0x04;  // trailing edge of ring
    if ((lines ^ seen) & kMsrDcd) deltas |= 0x08;
    u.regs.modemLinesSeen = lines;
    return static_cast<uint8_t>(lines | deltas);
}

uint8_t ReadRegister(void* context, uint16_t port) {
    Uart& u = *static_cast<Uart*>(context);
    const uint16_t offset = static_cast<uint16_t>(port - u.base);
    if (offset == kRegModemStatus) return ReadModemStatus(u);
    Effects effects;
    uint8_t value = 0xFF;
    {
        std::lock_guard<std::mutex> hold(u.lock);
        UartRegisters& r = u.regs;
        const bool dlab = r.lineControl & kLcrDlab;
        switch (offset) {
        case kRegData:
            if (dlab) {
                value = static_cast<uint8_t>(r.divisor & 0xFF);
            } else {
                value = r.receiveBuffer;
                r.lineStatus = static_cast<uint8_t>(r.lineStatus & ~kLsrDataReady);
                u.received.notify_all();
            }
            break;
        case kRegIntEnable:
            value = dlab ? static_cast<uint8_t>(r.divisor >> 8) : r.interruptEnable;
            break;
        case kRegIntIdent:
            value = IdentifyInterrupt(r);
            if (value == kIirTransmit) r.transmitInterrupt = false;
            break;
        case kRegLineControl: value = r.lineControl; break;
        case kRegModemCtrl: value = r.modemControl; break;
        case kRegLineStatus:
            value = static_cast<uint8_t>(r.lineStatus | (r.transmitterBusy ? 0 : kLsrTransmitterEmpty));
            r.transmitterBusy = false;
            r.lineStatus      = static_cast<uint8_t>(r.lineStatus & ~kLsrErrors);
            break;
        case kRegScratch: value = r.scratch; break;
        default: break;
        }
        UpdateInterruptOutput(u, effects);
    }
    ApplyEffects(u, effects);
    // A driver polls the line status in a loop: that is where a real ISR would come in.
    if (offset == kRegLineStatus) ServicePendingInterrupts();
    return value;
}

void WriteLineControl(Uart& u, uint8_t value, uint64_t now, Effects& effects) {
    UartRegisters& r = u.regs;
    const uint8_t before = r.lineControl;
    r.lineControl = value;
    if ((before ^ value) & kLcrBreak) {
        effects.breakChanged = true;
        effects.breakOn      = value & kLcrBreak;
        effects.breakAt      = now;
        if (!u.endpoint.realLine) {
            const int character = Soft75LevelChanged(u.decoder, !effects.breakOn, effects.breakAt);
            if (character >= 0) u.decoded.push_back(static_cast<uint8_t>(character));
            u.lineWork.notify_all();
        }
    }
    // The divisor counts once the latch is closed again; the frame at once.
    if (!(value & kLcrDlab)) NoteConfigIfChanged(u, effects);
}

void WriteRegister(void* context, uint16_t port, uint8_t value) {
    Uart& u = *static_cast<Uart*>(context);
    const uint16_t offset = static_cast<uint16_t>(port - u.base);
    // Read before the lock: a clock read may let a waiting interrupt handler in.
    const uint64_t now = offset == kRegLineControl ? stampClock.load()() : 0;
    Effects effects;
    {
        std::lock_guard<std::mutex> hold(u.lock);
        UartRegisters& r = u.regs;
        const bool dlab = r.lineControl & kLcrDlab;
        switch (offset) {
        case kRegData:
            if (dlab) {
                r.divisor = static_cast<uint16_t>((r.divisor & 0xFF00) | value);
            } else {
                // The byte goes to the far end at once, so the holding register is
                // empty again by the next status read.
                effects.transmit    = true;
                effects.byte        = value;
                r.transmitterBusy   = true;
                r.transmitInterrupt = true;
            }
            break;
        case kRegIntEnable:
            if (dlab) {
                r.divisor = static_cast<uint16_t>((r.divisor & 0x00FF) | value << 8);
            } else {
                // Enabling the transmit interrupt with the holding register empty raises it.
                if ((value & kIerTransmit) && !(r.interruptEnable & kIerTransmit))
                    r.transmitInterrupt = true;
                r.interruptEnable = static_cast<uint8_t>(value & 0x0F);
            }
            break;
        case kRegLineControl: WriteLineControl(u, value, now, effects); break;
        case kRegModemCtrl: {
            const uint8_t before = r.modemControl;
            r.modemControl = static_cast<uint8_t>(value & 0x1F);
            // OUT2 counts too: a program that hangs up by clearing the whole register
            // tells the far end so even when DTR was never raised.
            if ((before ^ r.modemControl) & (kMcrDtr | kMcrRts | kMcrOut2)) {
                effects.controlLines = true;
                effects.dtr          = r.modemControl & kMcrDtr;
                effects.rts          = r.modemControl & kMcrRts;
            }
            break;
        }
        case kRegScratch: r.scratch = value; break;
        default: break;  // IIR, LSR and MSR are read-only
        }
        UpdateInterruptOutput(u, effects);
    }
    ApplyEffects(u, effects);
}

// Reads back what the software transmitter clocks out through the break bit:
// samples each frame once its stop bit is due and passes good characters on.
void RunLine(Uart* uart) {
    Uart& u = *uart;
    std::unique_lock<std::mutex> hold(u.lock);
    while (!u.stopping) {
        if (!u.decoded.empty()) {
            const uint8_t character = u.decoded.front();
            u.decoded.pop_front();
            hold.unlock();
            if (u.endpoint.transmitByte) u.endpoint.transmitByte(u.endpoint.context, character);
            hold.lock();
            continue;
        }
        uint64_t deadline = 0;
        if (!Soft75FrameDeadline(u.decoder, &deadline)) {
            u.lineWork.wait(hold);
            continue;
        }
        hold.unlock();
        const uint64_t now = stampClock.load()();
        hold.lock();
        if (now >= deadline) {
            const int character = Soft75TimePassed(u.decoder, now);
            if (character >= 0) u.decoded.push_back(static_cast<uint8_t>(character));
            continue;
        }
        // In short steps: the stand-in's clock may be moved forward meanwhile.
        u.lineWork.wait_for(hold, std::chrono::microseconds(std::min<uint64_t>(deadline - now, 5000)));
    }
}

void ResetUart(Uart& u, int comIndex, bool paceReceive) {
    u.stopping       = false;
    u.pace           = paceReceive;
    u.base           = kComPortBase[comIndex];
    u.irq            = ComPortIrq(u.base);
    u.regs           = UartRegisters{};
    u.bytesDelivered = 0;
    u.nextDelivery   = Clock::time_point{};
    u.endpoint       = SerialEndpoint{};
    u.lastConfig     = LineConfig(u.regs);
    u.decoder        = Soft75Decoder{};
    u.decoded.clear();
}

}  // namespace

void UartAttach(int comIndex, bool paceReceive) {
    if (!ValidIndex(comIndex)) return;
    UartDetach(comIndex);
    Uart& u = uarts[comIndex];
    {
        std::lock_guard<std::mutex> hold(u.lock);
        ResetUart(u, comIndex, paceReceive);
        u.attached = true;
    }
    PortDevice device;
    device.read    = ReadRegister;
    device.write   = WriteRegister;
    device.context = &u;
    AttachPorts(u.base, static_cast<uint16_t>(u.base + 7), device);
}

void UartConnect(int comIndex, const SerialEndpoint& endpoint) {
    if (!ValidIndex(comIndex)) return;
    Uart& u = uarts[comIndex];
    {
        std::lock_guard<std::mutex> hold(u.lock);
        if (!u.attached) return;
        u.endpoint = endpoint;
    }
    if (!endpoint.realLine && !u.lineThread.joinable()) u.lineThread = std::thread(RunLine, &u);
}

void UartBeginStop(int comIndex) {
    if (!ValidIndex(comIndex)) return;
    Uart& u = uarts[comIndex];
    std::lock_guard<std::mutex> hold(u.lock);
    u.stopping = true;
    u.received.notify_all();
    u.lineWork.notify_all();
}

void UartDetach(int comIndex) {
    if (!ValidIndex(comIndex)) return;
    Uart& u = uarts[comIndex];
    UartBeginStop(comIndex);
    if (u.lineThread.joinable()) u.lineThread.join();
    std::lock_guard<std::mutex> hold(u.lock);
    if (!u.attached) return;
    u.attached = false;
    u.endpoint = SerialEndpoint{};
    DetachPorts(u.base, static_cast<uint16_t>(u.base + 7));
}

void UartUseClock(uint64_t (*microseconds)()) {
    stampClock = microseconds ? microseconds : MachineMicroseconds;
}

void UartDeliverByte(int comIndex, uint8_t byte) {
    if (!ValidIndex(comIndex)) return;
    Uart& u = uarts[comIndex];
    std::unique_lock<std::mutex> hold(u.lock);
    if (!u.attached || u.stopping) return;
    if (u.pace) {
        // Absolute deadlines, one character time apart: a burst comes at the line's
        // rate without drift; after a pause the next byte comes at once.
        const Clock::time_point now = Clock::now();
        const Clock::duration period = CharacterTime(u.regs);
        u.nextDelivery = u.nextDelivery + period < now ? now : u.nextDelivery + period;
        const Clock::time_point due = u.nextDelivery;
        u.received.wait_until(hold, due, [&u] { return u.stopping; });
        if (u.stopping) return;
    }
    Effects effects;
    UartRegisters& r = u.regs;
    if (r.lineStatus & kLsrDataReady) r.lineStatus |= kLsrOverrun;
    r.receiveBuffer = byte;
    r.lineStatus |= kLsrDataReady;
    const uint64_t serial = ++u.bytesDelivered;
    UpdateInterruptOutput(u, effects);
    hold.unlock();
    NoteSerialReceive();  // also wakes an idle program
    const bool handled = effects.interruptEdge > 0 && RaiseIrq(u.irq);
    hold.lock();
    // While this thread waited for its turn, the program may have switched the
    // interrupt off (closing the port): the request latched meanwhile must not
    // come in later as a phantom byte.
    if (effects.interruptEdge > 0 && !handled && !u.regs.interruptOutput) {
        hold.unlock();
        LowerIrq(u.irq);
        hold.lock();
    }
    // Not taken by a handler: the byte waits in the register for one character
    // time (the program may poll it, or enable the interrupt); then the next may
    // overwrite it.
    u.received.wait_for(hold, CharacterTime(u.regs), [&u, serial] {
        return u.stopping || !(u.regs.lineStatus & kLsrDataReady) || u.bytesDelivered != serial;
    });
}

uint64_t Soft75BadCharacters(int comIndex) {
    if (!ValidIndex(comIndex)) return 0;
    std::lock_guard<std::mutex> hold(uarts[comIndex].lock);
    return uarts[comIndex].decoder.badCharacters;
}

Soft75LineTiming Soft75Timing(int comIndex) {
    if (!ValidIndex(comIndex)) return {};
    std::lock_guard<std::mutex> hold(uarts[comIndex].lock);
    return uarts[comIndex].decoder.timing;
}

void Soft75ResetLineTiming(int comIndex) {
    if (!ValidIndex(comIndex)) return;
    std::lock_guard<std::mutex> hold(uarts[comIndex].lock);
    Soft75ResetTiming(uarts[comIndex].decoder);
}
