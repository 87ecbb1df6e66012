#include "platform/host/fd_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/serial.h"

namespace {

constexpr int kHangUpRetryMs = 100;

void RunReader(FdReader* reader) {
    uint8_t buffer[256];
    for (;;) {
        pollfd fds[2] = {{reader->fd, POLLIN, 0}, {reader->wakePipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        if (!fds[0].revents) continue;
        const ssize_t got = read(reader->fd, buffer, sizeof buffer);
        if (got > 0) {
            for (ssize_t i = 0; i < got; ++i) UartDeliverByte(reader->comIndex, buffer[i]);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (!reader->endOnHangUp) {
            // Nobody at the far end for now: look again a little later, or stop.
            pollfd wake = {reader->wakePipe[0], POLLIN, 0};
            if (poll(&wake, 1, kHangUpRetryMs) > 0) break;
            continue;
        }
        std::fprintf(stderr, "COM%d: %s: %s\n", reader->comIndex + 1, reader->name.c_str(),
                     got == 0 ? "the far end closed" : std::strerror(errno));
        break;
    }
    reader->ended = true;
}

}  // namespace

bool StartFdReader(FdReader& reader, std::string* error) {
    if (pipe2(reader.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    reader.ended  = false;
    reader.thread = std::thread(RunReader, &reader);
    return true;
}

void StopFdReader(FdReader& reader) {
    if (reader.thread.joinable()) {
        const char wake = 1;
        if (write(reader.wakePipe[1], &wake, 1) < 0) { /* the pipe is ours and empty */ }
        reader.thread.join();
    }
    for (int& end : reader.wakePipe) {
        if (end >= 0) close(end);
        end = -1;
    }
}
