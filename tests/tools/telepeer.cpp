// telepeer: a telesoftware host on 127.0.0.1, for end-to-end tests of Kribbel.
// It takes one connection, sends the header frame of a file at once, and then
// answers the keys a viewdata terminal sends: # (5Fh) the next frame, 0 the
// continuation page after frame z (# does nothing there), *00 the frame on
// show again. Every wait is bounded by one deadline for the whole run.
//
//   telepeer [--log FILE] [--ready FILE] [--done FILE] [--timeout SECONDS] file NAME PATH [FAULT...]
//   telepeer [--log FILE] [--ready FILE] [--done FILE] [--timeout SECONDS] frames FILE...
//
// file: PATH's bytes coded as telesoftware under the name NAME (the header's
// frame letter a, the data in frames of at most --frame-size coded
// characters, |F after the last byte). frames: the files as they are, one a
// frame, in order (a service's frames as it sent them).
//
// FAULT (frame N: 0 the header, 1 the first data frame, ...)
//   corrupt:N   frame N's first copy has one character changed
//   letter:N    frame N always carries the letter after its own
//   silent:N    frame N is never sent (the host keeps the line open, silent)
//   unended:N   frame N is sent without its |Z and checksum
//   count:DDD   the header's count of frames is DDD
//
// --ready makes an empty FILE once the first frame is on the line; --done
// once the last frame is. --log writes what the terminal sent. At the end it
// prints "telepeer: N bytes sent after the header frame". The first line
// on standard output says where: "telepeer: 127.0.0.1:PORT".
// Exit code: 0 when the terminal closed the line, 1 on an error, 2 at the deadline.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/telesoftware/telesoftware_frame.h"

namespace {

struct Frame {
    std::string page;       // the bytes of the frame as sent
    std::string corrupted;  // the first copy, when it differs
};

std::vector<Frame> frames;
size_t frameSize = 780;
std::string readyFile, doneFile;
int connection = -1;

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "telepeer: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Touch(const std::string& path) {
    if (!path.empty()) std::ofstream(path).close();
}

// A frame's page: cleared, a title row of 40 cells, the block from row 2, the cursor home.
std::string Page(size_t index, const std::string& block) {
    char title[48];
    std::snprintf(title, sizeof title, "%-40s",
                  ("\033CTELEHOST  page 77" + std::string(1, static_cast<char>('a' + index % 26))).c_str());
    return "\x0C" + std::string(title, 40) + block + "\x1E";
}

void BuildFileFrames(const std::string& name, const std::string& bytes,
                     const std::vector<std::string>& faults) {
    std::map<std::string, std::vector<size_t>> fault;
    std::string count;
    for (const std::string& f : faults) {
        const size_t colon     = f.find(':');
        const std::string kind = f.substr(0, colon),
                          arg  = colon == std::string::npos ? "" : f.substr(colon + 1);
        if (kind == "count") count = arg;
        else fault[kind].push_back(std::stoul(arg));
    }
    std::vector<std::string> bodies;
    std::string body;
    for (const std::string& piece : EncodeDataPieces(bytes)) {
        if (body.size() + piece.size() > frameSize) bodies.push_back(body), body.clear();
        body += piece;
    }
    bodies.push_back(body + "|F");
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03zu", bodies.size());
    bodies.insert(bodies.begin(), name + "|L" + (count.empty() ? std::string(digits) : count));
    auto has = [&](const char* kind, size_t i) {
        for (size_t n : fault[kind])
            if (n == i) return true;
        return false;
    };
    for (size_t i = 0; i < bodies.size(); ++i) {
        char letter = static_cast<char>('a' + i % 26);
        if (has("letter", i)) letter = static_cast<char>('a' + (i + 1) % 26);
        std::string block = EncodeBlock(letter, bodies[i]);
        if (has("unended", i)) block.resize(block.size() - 5);
        Frame frame;
        frame.page = has("silent", i) ? std::string() : Page(i, block);
        if (has("corrupt", i)) {
            std::string bad = block;
            const size_t at = bad.size() / 2;
            bad[at]         = bad[at] == 'x' ? 'y' : 'x';
            frame.corrupted = Page(i, bad);
        }
        frames.push_back(frame);
    }
}

void SendAll(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = write(connection, bytes.data() + at, bytes.size() - at);
        if (n <= 0) return;
        at += static_cast<size_t>(n);
    }
}

size_t copiesSent[4096];
size_t bytesSent = 0;  // every frame's bytes but the header frame's

void SendFrame(size_t index) {
    const Frame& frame      = frames[index];
    const bool first        = copiesSent[index % 4096]++ == 0;
    const std::string& page = first && !frame.corrupted.empty() ? frame.corrupted : frame.page;
    SendAll(page);
    if (index > 0) bytesSent += page.size();
    if (index == 0) Touch(readyFile);
    if (index + 1 == frames.size()) Touch(doneFile);
}

}  // namespace

int main(int argc, char** argv) {
    std::string logFile;
    double timeout = 60;
    int i          = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        const std::string option = argv[i];
        if (option == "--log") logFile = argv[i + 1];
        else if (option == "--ready") readyFile = argv[i + 1];
        else if (option == "--done") doneFile = argv[i + 1];
        else if (option == "--timeout") timeout = std::atof(argv[i + 1]);
        else if (option == "--frame-size") frameSize = std::stoul(argv[i + 1]);
        else break;
    }
    if (i >= argc) return std::fprintf(stderr, "telepeer: file NAME PATH [FAULT...] | frames FILE...\n"), 1;
    const std::string mode = argv[i++];
    if (mode == "file" && i + 1 < argc) {
        const std::string name = argv[i], bytes = ReadWhole(argv[i + 1]);
        BuildFileFrames(name, bytes, std::vector<std::string>(argv + i + 2, argv + argc));
    } else if (mode == "frames") {
        for (; i < argc; ++i) frames.push_back({ReadWhole(argv[i]), ""});
    } else {
        return std::fprintf(stderr, "telepeer: unknown mode %s\n", mode.c_str()), 1;
    }
    if (frames.empty()) return std::fprintf(stderr, "telepeer: no frames\n"), 1;

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family      = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length        = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::perror("telepeer"), 1;
    std::printf("telepeer: 127.0.0.1:%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    const double deadline = Now() + timeout;
    auto waitFor          = [&](int fd) {
        pollfd p{fd, POLLIN, 0};
        const double left = deadline - Now();
        return left > 0 && poll(&p, 1, static_cast<int>(left * 1000) + 1) > 0;
    };
    if (!waitFor(listener)) return std::fprintf(stderr, "telepeer: nobody connected\n"), 2;
    connection = accept(listener, nullptr, nullptr);
    FILE* log  = logFile.empty() ? nullptr : std::fopen(logFile.c_str(), "wb");

    size_t shown = 0;
    SendFrame(0);
    std::string typed;  // what came since the last complete request
    for (;;) {
        if (!waitFor(connection)) return std::fprintf(stderr, "telepeer: deadline at frame %zu\n", shown), 2;
        char buffer[256];
        const ssize_t n = read(connection, buffer, sizeof buffer);
        if (n <= 0) break;
        if (log) std::fwrite(buffer, 1, static_cast<size_t>(n), log), std::fflush(log);
        for (ssize_t k = 0; k < n; ++k) {
            typed.push_back(buffer[k]);
            const bool lastOfPage = shown % 26 == 25;
            if (typed == "\x5F") {
                typed.clear();
                if (!lastOfPage && shown + 1 < frames.size()) SendFrame(++shown);
            } else if (typed == "0") {
                typed.clear();
                if (lastOfPage && shown + 1 < frames.size()) SendFrame(++shown);
            } else if (typed == "*00") {
                typed.clear();
                SendFrame(shown);
            } else if (typed != "*" && typed != "*0") {
                typed.clear();
            }
        }
    }
    if (log) std::fclose(log);
    std::printf("telepeer: %zu bytes sent after the header frame\n", bytesSent);
    return 0;
}
