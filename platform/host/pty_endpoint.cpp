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
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/host/pty_endpoint.h"

#include "platform/host/endpoints.h"
#include "platform/host/fd_reader.h"

namespace {

struct PtyEndpoint {
    int master = -1;
    int slave = -1;
    std::string path;
    FdReader reader;
};

void Transmit(void* context, uint8_t byte) {
    auto* pty = static_cast<PtyEndpoint*>(context);
    // A full pseudo-terminal means nobody reads at the far end: the byte is lost
    // there, as on a line with nobody listening.
    if (write(pty->master, &byte, 1) < 0) { /* dropped */ }
}

// Closing the master hangs the far end up, and a hang-up throws away what the
// far program has not read yet: such as the reset string that a terminal sends
// as it ends. So the far program gets a moment to read it first. A byte just
// written may still be on its way into the queue, hence the settling time.
void LetFarEndRead(const PtyEndpoint& pty) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kLongest = std::chrono::seconds(1);  // a far program that does not read
    constexpr auto kSettle  = std::chrono::milliseconds(20);
    const Clock::time_point start = Clock::now();
    Clock::time_point emptySince  = start;
    for (;;) {
        int unread = 0;
        if (ioctl(pty.slave, TIOCINQ, &unread) != 0) return;
        const Clock::time_point now = Clock::now();
        if (unread > 0) emptySince = now;
        else if (now - emptySince >= kSettle) return;
        if (now - start >= kLongest) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Stop(void* context) {
    auto* pty = static_cast<PtyEndpoint*>(context);
    LetFarEndRead(*pty);
    StopFdReader(pty->reader);
    close(pty->master);
    close(pty->slave);
    delete pty;
}

bool Fail(PtyEndpoint* pty, const char* what, std::string* error) {
    *error = std::string("pseudo-terminal: ") + what + ": " + std::strerror(errno);
    if (pty->master >= 0) close(pty->master);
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
    auto* pty   = new PtyEndpoint;
    pty->master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty->master < 0) return Fail(pty, "posix_openpt", error);
    if (grantpt(pty->master) != 0 || unlockpt(pty->master) != 0) return Fail(pty, "unlockpt", error);
    char path[128];
    if (ptsname_r(pty->master, path, sizeof path) != 0) return Fail(pty, "ptsname", error);
    pty->slave = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty->slave < 0) return Fail(pty, path, error);
    termios raw{};
    if (tcgetattr(pty->slave, &raw) != 0) return Fail(pty, "tcgetattr", error);
    cfmakeraw(&raw);
    if (tcsetattr(pty->slave, TCSANOW, &raw) != 0) return Fail(pty, "tcsetattr", error);
    if (fcntl(pty->master, F_SETFL, fcntl(pty->master, F_GETFL) | O_NONBLOCK) != 0)
        return Fail(pty, "fcntl", error);

    pty->path               = path;
    pty->reader.fd          = pty->master;
    pty->reader.comIndex    = comIndex;
    pty->reader.name        = path;
    pty->reader.endOnHangUp = false;
    if (!StartFdReader(pty->reader, error)) {
        close(pty->master);
        close(pty->slave);
        delete pty;
        return false;
    }
    std::fprintf(stderr, "COM%d: pseudo-terminal %s\n", comIndex + 1, path);

    *endpoint              = SerialEndpoint{};
    endpoint->context      = pty;
    endpoint->transmitByte = Transmit;
    endpoint->stop         = Stop;
    return true;
}
