// TCP connections for the serial endpoints: a non-blocking connect with a
// timeout that another thread can interrupt, a wake-up pipe for the
// endpoints' poll loops, and a connection record that may also carry an
// in-process service on the far side of a socket pair (the demo service).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// "host:port" (a name, an IPv4 address, or [v6]:port); false when malformed.
bool ParseHostAndPort(const std::string& text, std::string* host, uint16_t* port);

enum class DialOutcome : uint8_t {
    kConnected,
    kRefused,      // the host answered and refused: the line is busy
    kUnreachable,  // no such host, no route, or no answer before the timeout
    kAborted,      // the caller asked to stop while connecting
};

// Connects to host:port within timeoutMs. While waiting it also watches
// wakeFd (may be -1): each time that becomes readable, abortRequested() is
// asked, and a true answer ends the attempt with kAborted. On kConnected
// *socketFd is a non-blocking socket that the caller owns.
DialOutcome TcpDial(const std::string& host, uint16_t port, int timeoutMs, int wakeFd,
                    const std::function<bool()>& abortRequested, int* socketFd);

// A self-pipe: any thread writes a byte to wake a poll loop that watches fds[0].
struct WakePipe {
    int fds[2] = {-1, -1};
};
bool WakePipeOpen(WakePipe* pipe);
void WakePipeSignal(const WakePipe& pipe);
void WakePipeDrain(const WakePipe& pipe);
void WakePipeClose(WakePipe* pipe);

// One connection to a far end: a socket, and for in-process services the
// thread that serves the other end of the socket pair. Closing the socket
// ends that service, so ConnectionClose can join it.
struct HostConnection {
    int fd = -1;
    std::thread service;
};
bool ConnectionOpen(const HostConnection& connection);
void ConnectionClose(HostConnection* connection);

// Opens a socket pair whose far end is handed to serve(fd) on a thread of its
// own; serve returns when its peer closes. The near end is non-blocking.
bool ConnectionToService(HostConnection* connection, void (*serve)(int fd));

// Sends as much of *pending to a non-blocking connection as it takes now and
// removes what went; false when the peer is gone.
bool SendPending(const HostConnection& connection, std::string* pending);

// Writes all of data to a blocking descriptor; false when the peer is gone.
bool WriteAll(int fd, const void* data, size_t size);
