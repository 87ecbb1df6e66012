// A reader thread for an endpoint behind a file descriptor (a pseudo-terminal
// or a serial device): each byte that arrives goes to the UART, and the
// thread ends when the far end goes away or when it is stopped.
#pragma once
#include <atomic>
#include <string>
#include <thread>

struct FdReader {
    int fd = -1;
    int comIndex = 0;
    std::string name;             // for the message when the far end goes away
    bool endOnHangUp = true;      // false: a hang-up is waited out (the far end may come back)
    int wakePipe[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> ended{false};
};

// Starts the thread on fd (which must be non-blocking); false with a reason.
bool StartFdReader(FdReader& reader, std::string* error);
// Ends the thread and waits for it; the descriptor stays open.
void StopFdReader(FdReader& reader);
