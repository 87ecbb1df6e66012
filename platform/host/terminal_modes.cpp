// The starting terminal's modes. Raw mode while the program reads keys from
// it; the modes found at start come back at MachineStop, at exit and when a
// signal ends the program, so the user's shell is never left without echo.
#include <csignal>
#include <termios.h>
#include <unistd.h>

#include "platform/host/terminal.h"

namespace {

struct TerminalModes {
    termios saved{};
    // Read by the signal handler: plain flags of the one thread, set before any signal can use them.
    volatile std::sig_atomic_t haveSaved = 0;
    volatile std::sig_atomic_t raw = 0;
};
TerminalModes modes;

void RestoreAndDie(int signalNumber) {
    TerminalRestoreModes();
    static const char kResetColours[] = "\x1b[0m";
    if (isatty(STDOUT_FILENO)) (void)!write(STDOUT_FILENO, kResetColours, sizeof kResetColours - 1);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void SetRaw() {
    termios raw = modes.saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
    raw.c_cc[VMIN]  = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

}  // namespace

bool TerminalEnterRawMode() {
    if (modes.raw) return true;
    if (!isatty(STDIN_FILENO)) return false;
    if (!modes.haveSaved) {
        if (tcgetattr(STDIN_FILENO, &modes.saved) != 0) return false;
        modes.haveSaved = 1;
    }
    SetRaw();
    modes.raw = 1;
    return true;
}

void TerminalRestoreModes() {
    if (!modes.raw) return;
    modes.raw = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes.saved);
}

void TerminalCookedForLineRead(bool cooked) {
    static bool wasRaw = false;
    if (cooked) {
        wasRaw = modes.raw != 0;
        TerminalRestoreModes();
    } else if (wasRaw) {
        TerminalEnterRawMode();
        wasRaw = false;
    }
}

void TerminalInstallSignalHandlers(bool ctrlBreakChecking) {
    std::signal(SIGTERM, RestoreAndDie);
    std::signal(SIGHUP, RestoreAndDie);
    std::signal(SIGINT, ctrlBreakChecking ? RestoreAndDie : SIG_IGN);
    std::signal(SIGQUIT, ctrlBreakChecking ? RestoreAndDie : SIG_IGN);
}
