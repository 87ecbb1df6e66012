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

#include "platform/host/endpoints.h"
#include "platform/host/line_end.h"
#include "platform/host/pty_endpoint.h"
#include "platform/machine_clock.h"

namespace {

// With nobody at the far end, the master reads an error: it is looked at again this often.
constexpr uint64_t kNobodyRetryMicros = 100000;

struct PtyEndpoint {
    LineEnd line;  // line.fd is the master
    int slave = -1;
    std::string path;
    uint64_t nobodyUntil = 0;  // machine time: the far program has closed its side for now
};

void Transmit(void* context, uint8_t byte) {
    auto* pty = static_cast<PtyEndpoint*>(context);
    // A full buffer means nobody reads at the far end: the byte is lost there, as
    // on a line with nobody listening.
    pty->line.toFarEnd.Push(std::string(1, static_cast<char>(byte)));
}

void Service(void* context, uint64_t now) {
    auto* pty = static_cast<PtyEndpoint*>(context);
    if (now < pty->nobodyUntil) return;
    std::string raw;
    // Nobody at the far end for now (the far program closed its side): look again later.
    if (LineRead(&pty->line, &raw) == LineIo::kClosed) {
        pty->nobodyUntil = now + kNobodyRetryMicros;
        return;
    }
    pty->line.toProgram.Push(raw);
    LineWrite(&pty->line, now);
}

void Watch(void* context, uint64_t now, LoopWaitSet* set) {
    auto* pty = static_cast<PtyEndpoint*>(context);
    if (now < pty->nobodyUntil) {
        WakeAt(set, pty->nobodyUntil);
        return;
    }
    LineWatch(pty->line, set);
}

// Closing the master hangs the far end up, and a hang-up throws away what the
// far program has not read yet: such as the reset string that a terminal sends
// as it ends. So the far program gets a moment to read it first. A byte just
// written may still be on its way into the queue, hence the settling time.
void LetFarEndRead(PtyEndpoint* pty) {
    constexpr uint64_t kLongest = 1000000;  // a far program that does not read
    constexpr uint64_t kSettle  = 20000;
    const uint64_t start = MachineClockNow();
    uint64_t emptySince  = start;
    for (;;) {
        const uint64_t now = MachineClockNow();
        LineWrite(&pty->line, now);
        int unread = 0;
        if (ioctl(pty->slave, TIOCINQ, &unread) != 0) return;
        if (unread > 0 || !pty->line.toFarEnd.Empty()) emptySince = now;
        else if (now - emptySince >= kSettle) return;
        if (now - start >= kLongest || MachineClockIsManual()) return;
        usleep(2000);
    }
}

void Stop(void* context) {
    auto* pty = static_cast<PtyEndpoint*>(context);
    LetFarEndRead(pty);
    close(pty->line.fd);
    close(pty->slave);
    delete pty;
}

bool Fail(PtyEndpoint* pty, const char* what, std::string* error) {
    *error = std::string("pseudo-terminal: ") + what + ": " + std::strerror(errno);
    if (pty->line.fd >= 0) close(pty->line.fd);
    if (pty->slave >= 0) close(pty->slave);
    delete pty;
    return false;
}

}  // namespace

std::string PtyEndpointPath(const SerialEndpoint& endpoint) {
    if (endpoint.stop != Stop) return "";
    return static_cast<const PtyEndpoint*>(endpoint.context)->path;
}

bool CreatePtyEndpoint(int comIndex, SerialEndpoint* endpoint, std::string* error) {
    auto* pty    = new PtyEndpoint;
    int& master  = pty->line.fd;
    master       = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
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

    *endpoint              = SerialEndpoint{};
    endpoint->context      = pty;
    endpoint->transmitByte = Transmit;
    endpoint->service      = Service;
    endpoint->watch        = Watch;
    endpoint->stop         = Stop;
    UseLineBuffers<PtyEndpoint>(endpoint);
    return true;
}
