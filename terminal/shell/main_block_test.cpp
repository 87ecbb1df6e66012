#include "terminal/shell/main_block.h"

#include "terminal/shell/shell_test_support.h"

namespace {

using MainBlockTest = ShellTest;

TEST_F(MainBlockTest, AReceivedCharacterGoesToTheDecoderWithBit7Cleared) {
    OpenTestPort();
    ASSERT_TRUE(uart.Receive('A' | 0x80));
    ASSERT_TRUE(uart.Receive('b'));
    MainLoopPass();
    EXPECT_EQ("A", RowText(1)) << "one received character a pass";
    MainLoopPass();
    EXPECT_EQ("Ab", RowText(1));
}

TEST_F(MainBlockTest, TypedKeysGoToTheLineWithoutEcho) {
    OpenTestPort();
    Type("hi");
    MainLoopPass();
    MainLoopPass();
    EXPECT_EQ("hi", uart.sent);
    EXPECT_EQ("", RowText(1));
}

TEST_F(MainBlockTest, InLocalModeTypedKeysGoToTheDecoderButCommandsStillUseTheLine) {
    OpenTestPort();
    settings.localMode         = true;
    ModemStrings[kModemHangOp] = "+++";
    Type("hi");
    Press("ENTER");
    Press("ALT-H");
    for (int pass = 0; pass < 5; ++pass) MainLoopPass();
    EXPECT_EQ("hi", RowText(1));
    EXPECT_EQ(2, decoder.cursorRow) << "CR LF moved the cursor";
    EXPECT_EQ(1, decoder.cursorColumn);
    EXPECT_EQ("+++", uart.sent) << "only the hang-up string reached the line";
}

TEST_F(MainBlockTest, TheLoopRunsUntilAltX) {
    settings.localMode = true;
    Type("abc");
    Press("ALT-X");
    Type("d");  // after ALT-X: never read
    RunMainLoop();
    EXPECT_EQ("abc", RowText(1));
    EXPECT_TRUE(BiosKeyWaiting());
}

TEST_F(MainBlockTest, ShutDownSendsTheResetStringThenDropsDtrThenSaysGoodbye) {
    OpenTestPort();
    ModemStrings[kModemReset] = "ATZ\r";
    uart.modemControlWrites.clear();
    testing::internal::CaptureStdout();
    ShutDown();
    EXPECT_EQ("Zandloop correct afgesloten.\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ("ATZ\r", uart.sent);
    ASSERT_FALSE(uart.modemControlWrites.empty());
    EXPECT_EQ(0, uart.modemControlWrites.back()) << "DTR and RTS dropped last";
    EXPECT_FALSE(serialPort.open);
}

TEST_F(MainBlockTest, ShutDownWithoutAResetStringSendsNothing) {
    OpenTestPort();
    testing::internal::CaptureStdout();
    ShutDown();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("", uart.sent);
    EXPECT_EQ(0, uart.mcr);
}

}  // namespace
