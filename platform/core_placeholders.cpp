// Placeholders until the machine core lands; each owner removes its own.
#include <cstdio>
#include <cstdlib>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "platform/timer.h"

namespace {
MachineProfile currentProfile;
}
const MachineProfile& Profile() { return currentProfile; }
bool LoadProfile(const std::string&, MachineProfile* profile) {
    *profile = MachineProfile{};
    return true;
}
void MachineStart(const MachineProfile& profile) { currentProfile = profile; }
void MachineStop() {}
void ExitProgram(int exitCode) {
    MachineStop();
    std::exit(exitCode);
}
void SetCtrlBreakChecking(bool) {}
void InstallBiosService(uint8_t, BiosService) {}
void CallBios(uint8_t, Registers&) {}
uint16_t BiosEquipmentWord() { return 0; }
void SetInterruptVector(uint8_t, InterruptHandler) {}
InterruptHandler GetInterruptVector(uint8_t) { return nullptr; }
void DisableInterrupts() {}
void EnableInterrupts() {}
bool RaiseIrq(int) { return false; }
void ResetInterruptController() {}
void WaitMilliseconds(uint32_t) {}
uint64_t MachineMicroseconds() { return 0; }
void AdvanceMachineClock(uint64_t) {}
uint32_t BiosTickCount() { return 0; }
DosTime DosTimeOfDay() { return {}; }
DosDate DosDateToday() { return {}; }
void SpeakerOn(uint32_t) {}
void SpeakerOff() {}
uint32_t SpeakerToneCount() { return 0; }
uint32_t SpeakerFrequency() { return 0; }
void SetSpeakerSink(SpeakerSink) {}
bool BiosKeyWaiting() { return false; }
uint16_t BiosReadKey() { return 0x1C0D; }
void PushBiosKey(uint8_t, uint8_t) {}
void ClearBiosKeyBuffer() {}
bool LookUpKeyName(std::string_view, PcKey*) { return false; }
void ConsoleWrite(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void ConsoleWriteLine(std::string_view text) {
    ConsoleWrite(text);
    ConsoleWrite("\n");
}
void ConsoleSetColours(uint8_t, uint8_t) {}
void ConsoleResetColours() {}
void ConsoleGotoXY(int, int) {}
void ConsoleClearScreen() {}
void ConsoleUseStandardError(bool) {}
#include "platform/idle.h"
void NoteMachineActivity() {}
void IdleAfterEmptyPoll() {}
uint64_t LastSerialReceiveMicroseconds() { return 0; }
void NoteSerialReceive() {}
