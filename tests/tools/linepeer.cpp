// linepeer: the far end of a serial line, for end-to-end tests. It plays a
// host on 127.0.0.1, a device behind a pseudo-terminal, or the program at the
// far end of another program's pseudo-terminal, and runs a list of steps:
// send a page (or part of one), wait for what the terminal types, close the
// line, wait for the terminal to hang up. Everything it receives is written
// to a log file as it comes. Every wait is bounded by one deadline for the
// whole run, so a test that goes wrong fails instead of hanging.
//
//   linepeer [--log FILE] [--wrote FILE] [--times FILE] [--sent NAME] [--timeout SECONDS] WHERE [STEP...]
//
// --wrote writes every byte this peer put on the line to FILE, as it goes.
// --times writes one line for each byte received: the milliseconds since the
// peer started (with three decimals) and the byte in hex.
// --sent makes an empty file NAME.1 once the first send or text step has
// written all its bytes to the line, NAME.2 after the second, ...: a key script
// waits for it ({WAIT-FILE}) instead of for a time in which the bytes may come.
//
// WHERE
//   listen      listen on 127.0.0.1 at a port the system picks; take one connection
//               (and the next one at each accept step)
//   closed      hold a port of 127.0.0.1 where nothing listens (a connection is
//               refused) until the timeout or a signal; takes no steps
//   pty         a new pseudo-terminal pair; the terminal opens its slave side
//   open:PATH   open a terminal device (another program's pseudo-terminal)
// The first line on standard output says where: "linepeer: 127.0.0.1:PORT" or
// "linepeer: /dev/pts/N".
//
// STEP
//   send:FILE[:N]   the file's bytes (only the first N)
//   text:TEXT       TEXT, with \r \n \\ and \xHH
//   expect:TEXT     wait until what came after the last expect holds TEXT (escapes as text:)
//   quiet:MS        wait until nothing has come for MS milliseconds
//   sleep:MS        wait MS milliseconds (reading on)
//   close           close the line
//   eof             wait until the far end closes the line
//   accept          listen: close the connection and wait for the next one, whose
//                   bytes go to the log file with ".2" added to its name (".3"...)
//   flood:S         random bytes as fast as the line takes them, for S seconds (reading on)
//   text-flood:S    the same, but only 7-bit bytes and never 1Ah: what a terminal's
//                   logfile records as it came (7 data bits; 1Ah is left out there)
//   refuse-flood:S  telnet requests for options nobody offers (IAC DO 24, 31, 32, ...)
//                   as fast as the line takes them for S seconds, never reading
//   beat:MS:TEXT    TEXT's bytes one at a time, MS milliseconds apart (reading on),
//                   printing on standard output "linepeer: sent HH at US" for each:
//                   the byte in hex and when it went, in microseconds of the
//                   host's monotonic clock (the clock another program on this
//                   machine reads, for measuring what the terminal makes of it)
//   timed:N         wait until N more bytes have come, then print on standard output
//                   "linepeer: N bytes in MS ms" (first to last byte of them)
//
// --accept-after MS  listen: take the connection only MS milliseconds after the start
// (the connect succeeds at once; what the terminal sends waits in the socket)
//
// Exit code: 0 when every step is done, 1 on an error, 2 when the deadline
// came first (stderr names the step and shows what had arrived).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Peer {
    int line     = -1;  // what is read and written: the connection, the master, the device
    int held     = -1;  // pty: our own slave descriptor, so the master reads nothing but data
    int listener = -1;
    std::string received;
    size_t expectedUpTo        = 0;  // expect looks at what came after this
    Clock::time_point lastByte = Clock::now();
    Clock::time_point deadline = Clock::now();
    std::FILE* log             = nullptr;
    std::FILE* times           = nullptr;
    std::FILE* wrote           = nullptr;  // --wrote
    Clock::time_point started  = Clock::now();
    std::string logPath;
    int session        = 1;
    bool farEndClosed  = false;
    long acceptAfterMs = 0;
    std::string sentName;  // --sent
    int sends = 0;
    std::vector<Clock::time_point> byteTimes;  // when each received byte came (for timed:)
};
Peer peer;

volatile std::sig_atomic_t stopSignal = 0;

void Accept(const std::string& step);

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "linepeer: %s\n", what.c_str());
    std::exit(1);
}

// The received bytes in a form a person can read in a failure report.
std::string Shown(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\') {
            out += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", u);
            out += code;
        }
    }
    return out;
}

[[noreturn]] void TimedOut(const std::string& step) {
    std::fprintf(stderr, "linepeer: deadline reached in step %s; received %zu bytes: %s\n", step.c_str(),
                 peer.received.size(), Shown(peer.received).c_str());
    std::exit(2);
}

// A decimal (or, with base 16, hex) number that is the whole of text.
long Number(const std::string& text, int base = 10) {
    char* end        = nullptr;
    const long value = std::strtol(text.c_str(), &end, base);
    if (text.empty() || *end != '\0' || value < 0) Fail("not a number: " + text);
    return value;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'r') out += '\r';
        else if (c == 'n') out += '\n';
        else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(Number(text.substr(i + 1, 2), 16));
            i += 2;
        } else out += c;
    }
    return out;
}

int MillisecondsLeft(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Reads what has come, waiting at most until `until`; false once the far end has closed.
bool Pump(Clock::time_point until) {
    if (peer.farEndClosed) return false;
    pollfd in       = {peer.line, POLLIN, 0};
    const int ready = poll(&in, 1, MillisecondsLeft(until));
    if (ready < 0 && errno != EINTR) Fail(std::string("poll: ") + std::strerror(errno));
    if (ready <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(peer.line, buffer, sizeof buffer);
    if (got > 0) {
        peer.received.append(buffer, static_cast<size_t>(got));
        peer.lastByte = Clock::now();
        if (peer.times) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - peer.started).count();
            for (ssize_t b = 0; b < got; ++b)
                std::fprintf(peer.times, "%.3f %02X\n", ms, static_cast<unsigned char>(buffer[b]));
            std::fflush(peer.times);
        }
        peer.byteTimes.insert(peer.byteTimes.end(), static_cast<size_t>(got), peer.lastByte);
        if (peer.log) {
            std::fwrite(buffer, 1, static_cast<size_t>(got), peer.log);
            std::fflush(peer.log);
        }
        return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    peer.farEndClosed = true;  // 0 on a socket, EIO on a terminal whose other side went away
    return false;
}

// write() to the line, and what went into the --wrote file.
ssize_t WriteLine(const char* bytes, size_t count) {
    const ssize_t sent = write(peer.line, bytes, count);
    if (sent > 0 && peer.wrote) {
        std::fwrite(bytes, 1, static_cast<size_t>(sent), peer.wrote);
        std::fflush(peer.wrote);
    }
    return sent;
}

void Send(const std::string& bytes, const std::string& step) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (Clock::now() >= peer.deadline) TimedOut(step);
        const ssize_t sent = WriteLine(bytes.data() + done, bytes.size() - done);
        if (sent > 0) {
            done += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EINTR) Fail(step + ": " + std::strerror(errno));
        // Full: read meanwhile, so that a far end that writes as well never stalls us both.
        Pump(std::min(peer.deadline, Clock::now() + std::chrono::milliseconds(10)));
    }
}

std::string FileBytes(const std::string& argument) {
    std::string path   = argument;
    long limit         = -1;
    const size_t colon = argument.rfind(':');
    if (colon != std::string::npos && colon + 1 < argument.size() &&
        argument.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        path  = argument.substr(0, colon);
        limit = Number(argument.substr(colon + 1));
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) Fail("cannot read " + path);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (limit >= 0 && static_cast<size_t>(limit) < bytes.size()) bytes.resize(static_cast<size_t>(limit));
    return bytes;
}

void CloseLine() {
    if (peer.line >= 0) close(peer.line);
    if (peer.held >= 0) close(peer.held);
    peer.line = peer.held = -1;
    peer.farEndClosed     = true;
}

// --sent: the mark that the next send or text step is all on the line.
void MarkSent() {
    if (peer.sentName.empty()) return;
    const std::string mark = peer.sentName + "." + std::to_string(++peer.sends);
    std::FILE* file        = std::fopen(mark.c_str(), "w");
    if (!file) Fail("cannot write " + mark);
    std::fclose(file);
}

void RunStep(const std::string& step) {
    const size_t colon     = step.find(':');
    const std::string verb = step.substr(0, colon);
    const std::string arg  = colon == std::string::npos ? "" : step.substr(colon + 1);
    const bool writes      = verb == "send" || verb == "text" || verb == "beat";
    if (peer.line < 0 && (writes || verb == "expect")) Fail(step + ": the line is closed");
    if (verb == "send" || verb == "text") {
        Send(verb == "send" ? FileBytes(arg) : Unescape(arg), step);
        MarkSent();
    } else if (verb == "expect") {
        const std::string wanted = Unescape(arg);
        for (;;) {
            const size_t at = peer.received.find(wanted, peer.expectedUpTo);
            if (at != std::string::npos) {
                peer.expectedUpTo = at + wanted.size();
                return;
            }
            if (Clock::now() >= peer.deadline) TimedOut(step);
            if (!Pump(peer.deadline)) Fail(step + ": the far end closed; received " + Shown(peer.received));
        }
    } else if (verb == "quiet" || verb == "sleep") {
        const auto span = std::chrono::milliseconds(Number(arg));
        const auto from = Clock::now();
        for (;;) {
            const auto end = verb == "sleep" ? from + span : std::max(from, peer.lastByte) + span;
            if (Clock::now() >= end) return;
            if (Clock::now() >= peer.deadline) TimedOut(step);
            if (Pump(std::min(end, peer.deadline))) continue;
            if (verb == "quiet") return;  // nothing more can come
            std::this_thread::sleep_until(std::min(end, peer.deadline));
        }
    } else if (verb == "close") {
        CloseLine();
    } else if (verb == "accept") {
        if (peer.listener < 0) Fail("accept: not listening");
        CloseLine();
        Accept(step);
        if (peer.log) {
            std::fclose(peer.log);
            const std::string path = peer.logPath + "." + std::to_string(++peer.session);
            peer.log               = std::fopen(path.c_str(), "wb");
            if (!peer.log) Fail("cannot write " + path);
        }
    } else if (verb == "flood" || verb == "refuse-flood" || verb == "text-flood") {
        if (peer.line < 0) Fail(step + ": the line is closed");
        const bool refusals = verb == "refuse-flood";
        const bool text     = verb == "text-flood";
        const auto end      = Clock::now() + std::chrono::seconds(Number(arg));
        std::string chunk(4096, '\0');
        uint32_t seed                         = 12345;
        static const unsigned char kOptions[] = {24, 31, 32, 33, 34, 35, 36, 39};
        while (Clock::now() < end) {
            if (Clock::now() >= peer.deadline) TimedOut(step);
            for (size_t n = 0; n < chunk.size(); ++n) {
                seed = seed * 1103515245u + 12345u;
                if (refusals) {
                    const size_t k = n % 3;
                    chunk[n]       = static_cast<char>(k == 0 ? 0xFF : k == 1 ? 0xFD : kOptions[(n / 3) % 8]);
                } else if (text) {
                    const char c = static_cast<char>((seed >> 16) & 0x7F);
                    chunk[n]     = c == '\x1a' ? 'z' : c;
                } else {
                    chunk[n] = static_cast<char>(seed >> 16);
                }
            }
            const ssize_t sent = WriteLine(chunk.data(), chunk.size());
            if (sent < 0 && errno != EAGAIN && errno != EINTR) {
                if (errno == EPIPE || errno == ECONNRESET) return;  // the terminal hung up on us
                Fail(step + ": " + std::strerror(errno));
            }
            if (sent > 0) continue;
            if (refusals) {  // never reads: only waits for room
                pollfd out = {peer.line, POLLOUT, 0};
                poll(&out, 1, 10);
            } else {
                Pump(std::min(end, Clock::now() + std::chrono::milliseconds(10)));
            }
        }
    } else if (verb == "beat") {
        const size_t split = arg.find(':');
        if (split == std::string::npos) Fail("beat: no interval");
        const auto interval     = std::chrono::milliseconds(Number(arg.substr(0, split)));
        const std::string bytes = Unescape(arg.substr(split + 1));
        auto next               = Clock::now();
        for (const char byte : bytes) {
            while (Clock::now() < next) {
                if (Clock::now() >= peer.deadline) TimedOut(step);
                if (!Pump(std::min(next, peer.deadline)))
                    std::this_thread::sleep_until(std::min(next, peer.deadline));
            }
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            Send(std::string(1, byte), step);
            std::printf("linepeer: sent %02X at %lld\n", static_cast<unsigned char>(byte),
                        static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
            std::fflush(stdout);
            next += interval;
        }
    } else if (verb == "timed") {
        const size_t from = peer.received.size();
        const size_t want = static_cast<size_t>(Number(arg));
        while (peer.received.size() < from + want) {
            if (Clock::now() >= peer.deadline) TimedOut(step);
            if (!Pump(peer.deadline)) Fail(step + ": the far end closed");
        }
        const auto span = peer.byteTimes[from + want - 1] - peer.byteTimes[from];
        std::printf(
            "linepeer: %zu bytes in %lld ms\n", want,
            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count()));
        std::fflush(stdout);
    } else if (verb == "eof") {
        while (Pump(peer.deadline))
            if (Clock::now() >= peer.deadline) TimedOut(step);
    } else {
        Fail("unknown step " + step);
    }
}

void Announce(const std::string& where) {
    std::printf("linepeer: %s\n", where.c_str());
    std::fflush(stdout);
}

int ListenSocket(bool listening) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family      = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port        = 0;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (listening && listen(fd, 1) != 0))
        Fail(std::string("cannot bind 127.0.0.1: ") + std::strerror(errno));
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    Announce("127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    return fd;
}

void MakeRaw(int fd, const std::string& path) {
    termios raw{};
    if (tcgetattr(fd, &raw) != 0) Fail(path + ": not a terminal");
    cfmakeraw(&raw);
    if (tcsetattr(fd, TCSANOW, &raw) != 0) Fail(path + ": " + std::strerror(errno));
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

void Accept(const std::string& step) {
    if (peer.acceptAfterMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(peer.acceptAfterMs));
        peer.acceptAfterMs = 0;
    }
    pollfd waiting = {peer.listener, POLLIN, 0};
    if (poll(&waiting, 1, MillisecondsLeft(peer.deadline)) <= 0) TimedOut(step);
    peer.line = accept4(peer.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer.line < 0) Fail(std::string("accept: ") + std::strerror(errno));
    peer.farEndClosed = false;
    SetNonBlocking(peer.line);
}

void OpenLine(const std::string& where) {
    if (where == "listen") {
        peer.listener = ListenSocket(true);
        Accept("listen");
        return;
    }
    if (where == "pty") {
        peer.line = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char path[128];
        if (peer.line < 0 || grantpt(peer.line) != 0 || unlockpt(peer.line) != 0 ||
            ptsname_r(peer.line, path, sizeof path) != 0)
            Fail(std::string("pseudo-terminal: ") + std::strerror(errno));
        // Raw before the terminal opens it, so nothing we send is echoed or changed.
        peer.held = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (peer.held < 0) Fail(std::string(path) + ": " + std::strerror(errno));
        MakeRaw(peer.held, path);
        Announce(path);
    } else if (where.rfind("open:", 0) == 0) {
        const std::string path = where.substr(5);
        peer.line              = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (peer.line < 0) Fail(path + ": " + std::strerror(errno));
        MakeRaw(peer.line, path);
        Announce(path);
    } else {
        Fail("unknown line " + where);
    }
    SetNonBlocking(peer.line);
}

void OnSignal(int) { stopSignal = 1; }

// "closed": the port stays ours, so nobody else takes it, and every call is refused.
int HoldClosedPort() {
    const int fd = ListenSocket(false);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    while (!stopSignal && Clock::now() < peer.deadline) {
        pollfd none = {-1, 0, 0};
        poll(&none, 1, std::min(100, MillisecondsLeft(peer.deadline)));
    }
    close(fd);
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: linepeer [--log FILE] [--wrote FILE] [--times FILE] [--sent NAME] "
                         "[--timeout SECONDS] [--accept-after MS] "
                         "listen|closed|pty|open:PATH [STEP...]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    long timeoutSeconds = 60;
    int i               = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (std::strcmp(argv[i], "--log") == 0) {
            peer.logPath = argv[i + 1];
            peer.log     = std::fopen(argv[i + 1], "wb");
            if (!peer.log) Fail("cannot write " + peer.logPath);
        } else if (std::strcmp(argv[i], "--wrote") == 0) {
            peer.wrote = std::fopen(argv[i + 1], "wb");
            if (!peer.wrote) Fail(std::string("cannot write ") + argv[i + 1]);
        } else if (std::strcmp(argv[i], "--times") == 0) {
            peer.times = std::fopen(argv[i + 1], "w");
            if (!peer.times) Fail(std::string("cannot write ") + argv[i + 1]);
        } else if (std::strcmp(argv[i], "--timeout") == 0) {
            timeoutSeconds = Number(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--sent") == 0) {
            peer.sentName = argv[i + 1];
        } else if (std::strcmp(argv[i], "--accept-after") == 0) {
            peer.acceptAfterMs = Number(argv[i + 1]);
        } else {
            return Usage();
        }
    }
    if (i >= argc) return Usage();
    peer.deadline           = Clock::now() + std::chrono::seconds(timeoutSeconds);
    const std::string where = argv[i++];
    if (where == "closed") return i == argc ? HoldClosedPort() : Usage();
    OpenLine(where);
    for (; i < argc; ++i) RunStep(argv[i]);
    CloseLine();
    if (peer.log) std::fclose(peer.log);
    if (peer.wrote) std::fclose(peer.wrote);
    return 0;
}
