// "serial:/dev/...": a real serial device through termios. The UART's
// divisor and line control set the device's speed and frame, DTR and RTS go
// to the device's lines, CTS and DCD come back from them, and the break bit
// is a real break on the line (so a software 75 bit/s transmitter works on
// it unchanged). A device that goes away ends the reader; the program goes on.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/host/device_frame.h"
#include "platform/host/endpoints.h"
#include "platform/host/fd_reader.h"

namespace {

constexpr int kWriteTimeoutMs = 1000;

struct DeviceEndpoint {
    int fd = -1;
    std::mutex lock;  // termios and modem-line changes
    bool rts = false;
    FdReader reader;
};

struct Speed {
    uint32_t bitsPerSecond;
    speed_t code;
};
constexpr Speed kSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200},
};

speed_t NearestSpeed(uint32_t bitsPerSecond) {
    const Speed* best = &kSpeeds[0];
    for (const Speed& s : kSpeeds)
        if (std::labs(static_cast<long>(s.bitsPerSecond) - static_cast<long>(bitsPerSecond)) <
            std::labs(static_cast<long>(best->bitsPerSecond) - static_cast<long>(bitsPerSecond)))
            best = &s;
    return best->code;
}

}  // namespace

void TermiosFromLineConfig(termios* settings, SerialLineConfig config) {
    static constexpr tcflag_t kSizes[4] = {CS5, CS6, CS7, CS8};
    termios& tio = *settings;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    tio.c_cflag |= kSizes[config.lineControl & 0x03] | CLOCAL | CREAD;
    if (config.lineControl & 0x04) tio.c_cflag |= CSTOPB;
    if (config.lineControl & 0x08) {
        tio.c_cflag |= PARENB;
        if (!(config.lineControl & 0x10)) tio.c_cflag |= PARODD;
    }
    cfsetispeed(&tio, NearestSpeed(config.bitsPerSecond));
    cfsetospeed(&tio, NearestSpeed(config.bitsPerSecond));
}

namespace {

void SetLineConfig(void* context, SerialLineConfig config) {
    auto* device = static_cast<DeviceEndpoint*>(context);
    std::lock_guard<std::mutex> hold(device->lock);
    termios tio{};
    if (tcgetattr(device->fd, &tio) != 0) return;
    TermiosFromLineConfig(&tio, config);
    tcsetattr(device->fd, TCSADRAIN, &tio);
}

void SetControlLines(void* context, bool dtr, bool rts) {
    auto* device = static_cast<DeviceEndpoint*>(context);
    std::lock_guard<std::mutex> hold(device->lock);
    device->rts = rts;
    int lines   = 0;
    if (ioctl(device->fd, TIOCMGET, &lines) != 0) return;
    lines = dtr ? lines | TIOCM_DTR : lines & ~TIOCM_DTR;
    lines = rts ? lines | TIOCM_RTS : lines & ~TIOCM_RTS;
    ioctl(device->fd, TIOCMSET, &lines);
}

void SetBreak(void* context, bool on, uint64_t) {
    auto* device = static_cast<DeviceEndpoint*>(context);
    ioctl(device->fd, on ? TIOCSBRK : TIOCCBRK);
}

// A device without modem lines (some adapters) answers as a three-wire line would:
// CTS as RTS was set, carrier on.
bool ClearToSend(void* context) {
    auto* device = static_cast<DeviceEndpoint*>(context);
    int lines    = 0;
    if (ioctl(device->fd, TIOCMGET, &lines) != 0) {
        std::lock_guard<std::mutex> hold(device->lock);
        return device->rts;
    }
    return lines & TIOCM_CTS;
}

bool CarrierDetect(void* context) {
    auto* device = static_cast<DeviceEndpoint*>(context);
    int lines    = 0;
    if (ioctl(device->fd, TIOCMGET, &lines) != 0) return true;
    return lines & TIOCM_CAR;
}

void Transmit(void* context, uint8_t byte) {
    auto* device = static_cast<DeviceEndpoint*>(context);
    for (;;) {
        if (write(device->fd, &byte, 1) == 1) return;
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return;  // the device went away: the reader reports it
        pollfd out = {device->fd, POLLOUT, 0};
        if (poll(&out, 1, kWriteTimeoutMs) <= 0) return;  // the line is stuck: drop the byte
    }
}

void Stop(void* context) {
    auto* device = static_cast<DeviceEndpoint*>(context);
    StopFdReader(device->reader);
    close(device->fd);
    delete device;
}

}  // namespace

bool CreateDeviceEndpoint(int comIndex, const std::string& devicePath, SerialEndpoint* endpoint,
                          std::string* error) {
    const int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = devicePath + ": " + std::strerror(errno);
        return false;
    }
    termios tio{};
    if (!isatty(fd) || tcgetattr(fd, &tio) != 0) {
        *error = devicePath + ": not a serial device";
        close(fd);
        return false;
    }
    ioctl(fd, TIOCEXCL);  // no second program on the same line
    cfmakeraw(&tio);
    TermiosFromLineConfig(&tio, SerialLineConfig{1200, 0x1A});
    tcsetattr(fd, TCSANOW, &tio);

    auto* device            = new DeviceEndpoint;
    device->fd              = fd;
    device->reader.fd       = fd;
    device->reader.comIndex = comIndex;
    device->reader.name     = devicePath;
    if (!StartFdReader(device->reader, error)) {
        close(fd);
        delete device;
        return false;
    }
    *endpoint                 = SerialEndpoint{};
    endpoint->context         = device;
    endpoint->realLine        = true;
    endpoint->transmitByte    = Transmit;
    endpoint->setControlLines = SetControlLines;
    endpoint->setLineConfig   = SetLineConfig;
    endpoint->setBreak        = SetBreak;
    endpoint->clearToSend     = ClearToSend;
    endpoint->carrierDetect   = CarrierDetect;
    endpoint->stop            = Stop;
    return true;
}
