// Test support for the shell: a stand-in PC with no key source but the test's
// own pushes, the decoder with its drawing recorder, and a small UART of the
// test's own on COM1 whose sent bytes and modem-control writes can be seen.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_clock.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/speaker.h"
#include "terminal/common/config.h"
#include "terminal/common/settings.h"
#include "terminal/display/decoder_test_support.h"
#include "terminal/line/serial_driver.h"
#include "terminal/line/uart_registers.h"
#include "terminal/shell/clock.h"
#include "terminal/shell/key_dispatch.h"
#include "terminal/shell/main_block.h"

// An 8250 reduced to what the driver touches: always ready to send.
struct TestUart {
    static constexpr uint16_t kBase = 0x3F8;
    uint8_t ier = 0, lcr = 0, mcr = 0, rbr = 0;
    std::string sent;
    std::vector<uint8_t> modemControlWrites;

    static uint8_t Read(void* context, uint16_t port) {
        auto& u = *static_cast<TestUart*>(context);
        switch (port - kBase) {
        case kUartData: return u.rbr;
        case kUartInterruptEnable: return u.ier;
        case kUartInterruptId: return 0x01;  // an 8250: no interrupt pending, unused bits clear
        case kUartLineControl: return u.lcr;
        case kUartModemControl: return u.mcr;
        case kUartLineStatus: return 0x60;
        case kUartModemStatus: return kMsrClearToSend;
        default: return 0xFF;
        }
    }
    // A byte from the far end: the receive interrupt, when the driver has let it on.
    bool Receive(uint8_t byte) {
        rbr = byte;
        if (!(ier & kIerReceivedData) || !(mcr & kMcrOut2)) return false;
        return RaiseIrq(4);
    }
    static void Write(void* context, uint16_t port, uint8_t value) {
        auto& u = *static_cast<TestUart*>(context);
        switch (port - kBase) {
        case kUartData:
            if (!(u.lcr & 0x80)) u.sent += static_cast<char>(value);
            break;
        case kUartInterruptEnable:
            if (!(u.lcr & 0x80)) u.ier = value;
            break;
        case kUartLineControl: u.lcr = value; break;
        case kUartModemControl:
            u.mcr = value;
            u.modemControlWrites.push_back(value);
            break;
        default: break;
        }
    }
};

class ShellTest : public ::testing::Test {
  protected:
    TestUart uart;

    void SetUp() override {
        StartMachine("");
        UseManualMachineClock(true);  // the program's waits take no real time
        ResetSettings();
        ResetConfigTables();
        StartDecoder();
        ResetKeyDispatch();
        ResetClock();
        mainBlock = MainBlockState{};
        ClearBiosKeyBuffer();
    }
    void TearDown() override {
        ResetSerialDriver();
        MachineStop();
    }

    // keyScript empty: a window that is never opened, so that only the test's own
    // pushes are keys. Otherwise the headless runner types the script as it is
    // asked for keys (the BIOS buffer holds only 16).
    static void StartMachine(const std::string& keyScript) {
        MachineProfile profile;
        for (std::string& com : profile.com) com.clear();
        profile.output    = keyScript.empty() ? DisplayOutput::kWindow : DisplayOutput::kHeadless;
        profile.keyScript = keyScript;
        profile.printer   = "";
        MachineStart(profile);
    }

    // COM1 on the test's UART, opened as at start-up.
    void OpenTestPort() {
        AttachPorts(TestUart::kBase, TestUart::kBase + 7, PortDevice{TestUart::Read, TestUart::Write, &uart});
        PokeWord(kBiosDataSegment, kBdaComTable, TestUart::kBase);
        ResetSerialDriver();
        ASSERT_TRUE(OpenPort(1, 1200, 'E', 7, 1));
    }

    static void Press(std::string_view name) {
        PcKey key{};
        ASSERT_TRUE(LookUpKeyName(name, &key)) << name;
        PushBiosKey(key.ascii, key.scanCode);
    }
    static void Type(std::string_view text) {
        for (char c : text) {
            const PcKey key = KeyForCharacter(static_cast<uint8_t>(c));
            PushBiosKey(key.ascii, key.scanCode);
        }
    }
    // Everything DispatchKey hands out until nothing is pending or waiting;
    // with toDecoder, each character also goes to PutChar, as in LOCAL mode.
    static std::string HandedOut(bool toDecoder = false) {
        std::string out;
        uint8_t c = 0;
        for (;;) {
            if (DispatchKey(&c)) {
                out += static_cast<char>(c);
                if (toDecoder) PutChar(c);
            } else if (keyDispatch.pendingKeys.empty() && !BiosKeyWaiting()) {
                return out;
            }
        }
    }
    static std::string HandOutToDecoder() { return HandedOut(true); }
};
