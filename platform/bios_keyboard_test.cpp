#include <gtest/gtest.h>

#include <cstdio>

#include "platform/bios.h"
#include "platform/host/host.h"
#include "platform/keyboard.h"
#include "platform/machine_test_support.h"
#include "platform/memory.h"
#include "platform/speaker.h"

namespace {

class Bios : public StartedMachine {};

Registers Call(uint8_t interrupt, uint16_t ax) {
    Registers registers;
    registers.ax = ax;
    registers.bx = 0x1234;
    CallBios(interrupt, registers);
    return registers;
}

TEST_F(Bios, EquipmentWordComesFromTheDataArea) {
    EXPECT_EQ(Call(kBiosEquipment, 0).ax, BiosEquipmentWord());
    EXPECT_EQ(BiosEquipmentWord() & 0x0001, 0x0001);  // a floppy drive
    EXPECT_EQ(BiosEquipmentWord() & 0x0030, 0x0020);  // 80x25 colour until the adapter says otherwise
    PokeWord(kBiosDataSegment, kBdaEquipment, 0x0430);
    EXPECT_EQ(Call(kBiosEquipment, 0).ax, 0x0430);
}

TEST_F(Bios, ServiceNobodyInstalledLeavesRegistersUnchanged) {
    const Registers before = Call(0x17, 0x0200);
    EXPECT_EQ(before.ax, 0x0200);
    EXPECT_EQ(before.bx, 0x1234);
    EXPECT_FALSE(before.carry);
    InstallBiosService(0x17, [](Registers& r) { r.ax = 0x9000; });
    EXPECT_EQ(Call(0x17, 0x0200).ax, 0x9000);
}

TEST_F(Bios, KeyboardServiceLooksAndReadsInOrder) {
    PushBiosKey(0x61, 0x1E);
    PushBiosKey(0x00, 0x2D);
    for (int look : {0x0100, 0x1100}) {
        const Registers waiting = Call(kBiosKeyboard, static_cast<uint16_t>(look));
        EXPECT_FALSE(waiting.zero);
        EXPECT_EQ(waiting.ax, 0x1E61);  // looking does not take the key
    }
    EXPECT_EQ(Call(kBiosKeyboard, 0x0000).ax, 0x1E61);
    EXPECT_EQ(Call(kBiosKeyboard, 0x1000).ax, 0x2D00);
    ClearBiosKeyBuffer();
    PushBiosKey(0x0D, 0x1C);
    ClearBiosKeyBuffer();
    EXPECT_EQ(PeekBiosKey(), 0);
}

TEST_F(Bios, ShiftFlagsShowNumLockOn) { EXPECT_EQ(LowByte(Call(kBiosKeyboard, 0x0200).ax) & 0x20, 0x20); }

TEST_F(Bios, FullBufferKeepsSixteenKeysAndBeeps) {
    const uint32_t tonesBefore = SpeakerToneCount();
    for (uint8_t i = 0; i < 17; ++i) PushBiosKey(static_cast<uint8_t>('a' + i), 0x10);
    EXPECT_EQ(SpeakerToneCount(), tonesBefore + 1);
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(BiosReadKey(), 0x1000 | ('a' + i));
    // Room again: a key pushed now is the next one read.
    PushBiosKey('z', 0x2C);
    EXPECT_EQ(BiosReadKey(), 0x2C7A);
}

class NoKeySource : public StartedMachine {
  protected:
    void Adjust(MachineProfile& profile) override { profile.output = DisplayOutput::kWindow; }
};

TEST_F(NoKeySource, KeyWaitEndsAtOnceWithEnter) {
    if (HostStreamIsTerminal(stdin)) GTEST_SKIP() << "stdin is a terminal: keys would be read from it";
    EXPECT_FALSE(BiosKeyWaiting());
    EXPECT_EQ(BiosReadKey(), 0x1C0D);
}

TEST_F(Bios, SpeakerCountsEveryToneStarted) {
    static uint32_t lastToSink = 12345;
    SetSpeakerSink(SpeakerSink{[](uint32_t hz) { lastToSink = hz; }});
    const uint32_t before = SpeakerToneCount();
    SpeakerOn(1000);
    EXPECT_EQ(SpeakerFrequency(), 1000u);
    EXPECT_EQ(lastToSink, 1000u);
    SpeakerOff();
    EXPECT_EQ(SpeakerFrequency(), 0u);
    EXPECT_EQ(lastToSink, 0u);
    SpeakerOn(440);
    SpeakerOn(880);
    SpeakerOff();
    EXPECT_EQ(SpeakerToneCount(), before + 3);
    SetSpeakerSink(SpeakerSink{});
}

}  // namespace
