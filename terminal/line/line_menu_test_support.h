// Test support for the speed menu and the dialer: the stand-in PC with the
// scripted UART (fake_uart_test_support.h) on COM1, the decoder with its drawing recorder,
// and keys that only the test pushes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_clock.h"
#include "platform/speaker.h"
#include "terminal/common/config.h"
#include "terminal/common/settings.h"
#include "terminal/display/decoder_test_support.h"
#include "terminal/line/fake_uart_test_support.h"
#include "terminal/line/serial_driver.h"
#include "terminal/shell/key_dispatch.h"
#include "terminal/shell/main_block.h"

class LineMenuTest : public ::testing::Test {
  protected:
    FakeUart uart;

    void SetUp() override {
        MachineProfile profile;
        for (std::string& com : profile.com) com.clear();
        // A window that is never opened: no key source but the test's pushes.
        profile.output  = DisplayOutput::kWindow;
        profile.printer = "";
        profile.runtimeDirectory =
            testing::TempDir() + "zl_menu_" + testing::UnitTest::GetInstance()->current_test_info()->name();
        MachineStart(profile);
        UseManualMachineClock(true);  // the program's waits take no real time
        ResetConfigTables();
        StartDecoder();
        ResetKeyDispatch();
        mainBlock = MainBlockState{};
        ClearBiosKeyBuffer();
        uart.Attach();
        SetBiosComAddress(1, uart.base);
        ResetSerialDriver();
        ASSERT_TRUE(OpenPort(1, 1200, 'E', 7, 1));
    }
    void TearDown() override {
        ResetSerialDriver();
        MachineStop();
    }

    static void Press(std::string_view name) {
        PcKey key{};
        ASSERT_TRUE(LookUpKeyName(name, &key)) << name;
        PushBiosKey(key.ascii, key.scanCode);
    }
    // Bytes from the far end, waiting in the receive buffer before the command runs.
    void Arrives(std::string_view text) {
        for (const char c : text) ASSERT_TRUE(uart.Receive(static_cast<uint8_t>(c)));
    }
    // Everything drawn as text since the recorder was last cleared, in order.
    static std::string DrawnText() {
        std::string text;
        for (const DrawCall& call : CallsOf(Op::Glyph)) text.push_back(static_cast<char>(call.glyph));
        return text;
    }
    // The page as stored, row after row, attributes as ESC and their letter.
    static std::string PageText() {
        std::string text;
        for (int row = 1; row <= kPageRows; ++row) text += RowText(row) + "\n";
        return text;
    }
};
