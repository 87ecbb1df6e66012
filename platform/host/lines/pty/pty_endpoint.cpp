// "pty": a pseudo-terminal that other programs open as the far end of the
// line (a BBS, a viewdata host of their own, a terminal emulator). We keep
// the slave side open ourselves, in raw mode, so that the far program may
// close and reopen it without the line ending.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/line_end.h"
#include "platform/host/lines/pty/pty_endpoint.h"
#include "platform/machine_clock.h"

namespace {

// With nobody at the far end, the master reads an error: it is looked at again this often.
constexpr uint64_t kNobodyRetryMicros = 100000;

struct PtyEndpoint {
    LineEnd line;     // line.fd is the master, once the line is open
    int master = -1;  // while it is being opened
    int slave  = -1;
    std::string path;
    uint64_t nobodyUntil = 0;  // machine time: the far program has closed its side for now
};

void Transmit(void* line, uint8_t byte) {
    // A full buffer means nobody reads at the far end: the byte is lost there, as
    // on a line with nobody listening.
    LineSend(static_cast<LineEnd*>(line), byte);
}

// Nobody at the far end for now (the far program closed its side): look again later.
void Nobody(LineEnd* line, const std::string&) {
    LineOwner<PtyEndpoint>(line)->nobodyUntil = MachineClockNow() + kNobodyRetryMicros;
}

LineFlow Flow(const LineEnd& line, uint64_t now) {
    return now < LineOwner<PtyEndpoint>(line).nobodyUntil ? LineFlow::kOff : LineFlow::kOn;
}

void Watch(const LineEnd& line, uint64_t now, LoopWaitSet* set) {
    const uint64_t until = LineOwner<PtyEndpoint>(line).nobodyUntil;
    if (now < until) {
        WakeAt(set, until);
        WakeOn(set, line.fd, false, false);  // open: a program may take the other side any moment
    }
}

// Closing the master hangs the far end up, and a hang-up throws away what the
// far program has not read yet: such as the reset string that a terminal sends
// as it ends. So the far program gets a moment to read it first. A byte just
// written may still be on its way into the queue, hence the settling time.
void LetFarEndRead(LineEnd* line) {
    PtyEndpoint* pty            = LineOwner<PtyEndpoint>(line);
    constexpr uint64_t kLongest = 1000000;  // a far program that does not read
    constexpr uint64_t kSettle  = 20000;
    const uint64_t start        = MachineClockNow();
    uint64_t emptySince         = start;
    for (;;) {
        const uint64_t now = MachineClockNow();
        LineWriteNow(&pty->line, now);
        int unread = 0;
        if (ioctl(pty->slave, TIOCINQ, &unread) != 0) return;
        if (unread > 0 || !pty->line.toFarEnd.Empty()) emptySince = now;
        else if (now - emptySince >= kSettle) return;
        if (now - start >= kLongest || MachineClockIsManual()) return;
        usleep(2000);
    }
}

// The pseudo-terminal, up but while the far program has closed its side.
void Describe(const LineEnd& line, uint64_t now, LineState* state) {
    const PtyEndpoint& pty = LineOwner<PtyEndpoint>(line);
    state->farEnd          = "pseudo-terminal " + pty.path;
    state->link            = Flow(line, now) == LineFlow::kOn ? LineLink::kUp : LineLink::kDown;
}

void Free(LineEnd* line) {
    PtyEndpoint* pty = LineOwner<PtyEndpoint>(line);
    close(pty->slave);
    delete pty;
}

constexpr LineKind kPty = {
    .transmitByte = Transmit,
    .flow         = Flow,
    .ended        = Nobody,
    .watch        = Watch,
    .lastWords    = LetFarEndRead,
    .describe     = Describe,
    .free         = Free,
};

bool Fail(PtyEndpoint* pty, const char* what, std::string* error) {
    *error = std::string("pseudo-terminal: ") + what + ": " + std::strerror(errno);
    if (pty->master >= 0) close(pty->master);
    if (pty->slave >= 0) close(pty->slave);
    delete pty;
    return false;
}

}  // namespace

std::string PtyEndpointPath(const SerialEndpoint& endpoint) {
    const LineEnd* line = LineOf(endpoint);
    if (line == nullptr || line->kind != &kPty) return "";
    return static_cast<const PtyEndpoint*>(line->owner)->path;
}

bool CreatePtyEndpoint(int comIndex, SerialEndpoint* endpoint, std::string* error) {
    auto* pty   = new PtyEndpoint;
    int& master = pty->master;
    master      = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return Fail(pty, "posix_openpt", error);
    if (grantpt(master) != 0 || unlockpt(master) != 0) return Fail(pty, "unlockpt", error);
    char path[128];
    if (ptsname_r(master, path, sizeof path) != 0) return Fail(pty, "ptsname", error);
    pty->slave = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty->slave < 0) return Fail(pty, path, error);
    termios raw{};
    if (tcgetattr(pty->slave, &raw) != 0) return Fail(pty, "tcgetattr", error);
    cfmakeraw(&raw);
    if (tcsetattr(pty->slave, TCSANOW, &raw) != 0) return Fail(pty, "tcsetattr", error);
    if (fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0) return Fail(pty, "fcntl", error);

    pty->path = path;
    std::fprintf(stderr, "COM%d: pseudo-terminal %s\n", comIndex + 1, path);

    *endpoint = LineEndpoint(&pty->line, &kPty, pty, comIndex);
    LineConnect(&pty->line, nullptr, nullptr, master, 0);
    return true;
}
