#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

// In a child process whose stdin is a pseudo-terminal: keys typed there reach
// the BIOS keyboard, the terminal is raw while they are read, and its modes
// come back when the machine stops. Exit code 0 when all held.
int TypeAtATerminal() {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 10;
    dup2(slave, STDIN_FILENO);
    MachineProfile profile;
    profile.com[0] = "";
    MachineStart(profile);
    const char typed[] = "\x1b[Ax\x1b[1;5D\r";
    if (write(master, typed, sizeof typed - 1) != static_cast<ssize_t>(sizeof typed - 1)) return 11;
    if (BiosReadKey() != 0x4800) return 12;  // Up
    termios during{};
    tcgetattr(STDIN_FILENO, &during);
    if (during.c_lflag & (ICANON | ECHO | ISIG)) return 13;
    if (BiosReadKey() != 0x2D78) return 14;  // x
    if (BiosReadKey() != 0x7300) return 15;  // CTRL-Left
    if (BiosReadKey() != 0x1C0D) return 16;  // ENTER
    // A lone ESC is the ESC key once the short pause after it has passed.
    if (write(master, "\x1b", 1) != 1) return 17;
    if (BiosReadKey() != 0x011B) return 18;
    MachineStop();
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    if (!(after.c_lflag & ICANON) || !(after.c_lflag & ECHO)) return 19;
    return 0;
}

TEST(TerminalInput, KeysFromTheStartingTerminalAndItsModesRestored) {
    EXPECT_EXIT(std::_Exit(TypeAtATerminal()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
