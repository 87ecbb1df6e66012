// "serial:/dev/...": a real serial device through termios. The UART's
// divisor and line control set the device's speed and frame, DTR and RTS go
// to the device's lines, CTS and DCD come back from them, and the break bit
// is a real break on the line (so a software 75 bit/s transmitter works on
// it unchanged). A pseudo-terminal is no real line: it has no break to carry
// (the kernel drops it), so there the UART reads the software transmitter's
// characters back from the break bit, as for the emulated far ends, and the
// characters go to the far program as bytes. A device that goes away is
// reported once and left; the program goes on.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/lines/device/device_frame.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/line_end.h"

namespace {

struct DeviceEndpoint {
    LineEnd line;
    std::string path;
    bool realLine = false;  // not a pseudo-terminal: the break goes onto the line
    bool rts      = false;
    bool gone     = false;  // the device went away: reported, nothing more read or written
};

struct Speed {
    uint32_t bitsPerSecond;
    speed_t code;
};
constexpr Speed kSpeeds[] = {
    {50, B50},     {75, B75},       {110, B110},     {134, B134},     {150, B150},       {200, B200},
    {300, B300},   {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400},     {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

speed_t NearestSpeed(uint32_t bitsPerSecond) {
    const Speed* best = &kSpeeds[0];
    for (const Speed& s : kSpeeds)
        if (std::labs(static_cast<long>(s.bitsPerSecond) - static_cast<long>(bitsPerSecond)) <
            std::labs(static_cast<long>(best->bitsPerSecond) - static_cast<long>(bitsPerSecond)))
            best = &s;
    return best->code;
}

// The slave side of a Unix 98 pseudo-terminal: character devices of majors
// 136..143 on Linux.
bool IsPseudoTerminal(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    const unsigned int deviceMajor = major(info.st_rdev);
    return deviceMajor >= 136 && deviceMajor <= 143;
}

}  // namespace

void TermiosFromLineConfig(termios* settings, SerialLineConfig config) {
    static constexpr tcflag_t kSizes[4] = {CS5, CS6, CS7, CS8};
    termios& tio                        = *settings;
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

DeviceEndpoint* Device(void* line) { return LineOwner<DeviceEndpoint>(line); }

void SetLineConfig(void* line, SerialLineConfig config) {
    DeviceEndpoint* device = Device(line);
    if (device->gone) return;
    termios tio{};
    if (tcgetattr(device->line.fd, &tio) != 0) return;
    TermiosFromLineConfig(&tio, config);
    tcsetattr(device->line.fd, TCSANOW, &tio);
}

void SetControlLines(void* line, bool dtr, bool rts) {
    DeviceEndpoint* device = Device(line);
    device->rts            = rts;
    int lines              = 0;
    if (device->gone || ioctl(device->line.fd, TIOCMGET, &lines) != 0) return;
    lines = dtr ? lines | TIOCM_DTR : lines & ~TIOCM_DTR;
    lines = rts ? lines | TIOCM_RTS : lines & ~TIOCM_RTS;
    ioctl(device->line.fd, TIOCMSET, &lines);
}

void SetBreak(void* line, bool on, uint64_t) {
    DeviceEndpoint* device = Device(line);
    if (device->realLine && !device->gone) ioctl(device->line.fd, on ? TIOCSBRK : TIOCCBRK);
}

// A device without modem lines (some adapters) answers as a three-wire line would:
// CTS as RTS was set, carrier on.
bool ClearToSend(void* line) {
    DeviceEndpoint* device = Device(line);
    int lines              = 0;
    if (device->gone || ioctl(device->line.fd, TIOCMGET, &lines) != 0) return device->rts;
    return lines & TIOCM_CTS;
}

bool Carrier(const DeviceEndpoint& device) {
    int lines = 0;
    if (device.gone || ioctl(device.line.fd, TIOCMGET, &lines) != 0) return true;
    return lines & TIOCM_CAR;
}

bool CarrierDetect(void* line) { return Carrier(*Device(line)); }

void Transmit(void* line, uint8_t byte) {
    DeviceEndpoint* device = Device(line);
    // A full buffer means the line is stuck (flow control held for long): the byte is dropped.
    if (!device->gone) LineSend(&device->line, byte);
}

// The device went away: reported once, and nothing more is read or written.
void GoneAway(LineEnd* line, const std::string& why) {
    DeviceEndpoint* device = LineOwner<DeviceEndpoint>(line);
    PostLineNotice(line->comIndex, LineFault::kGone, device->path, why);
    device->gone = true;
    LineHangUp(line);
}

// The device, up while it shows a carrier.
void Describe(const LineEnd& line, uint64_t, LineState* state) {
    const DeviceEndpoint& device = LineOwner<DeviceEndpoint>(line);
    state->farEnd                = device.path;
    state->link                  = !device.gone && Carrier(device) ? LineLink::kUp : LineLink::kDown;
}

void Free(LineEnd* line) { delete LineOwner<DeviceEndpoint>(line); }

constexpr LineKind kDevice = {
    .transmitByte    = Transmit,
    .setControlLines = SetControlLines,
    .setLineConfig   = SetLineConfig,
    .setBreak        = SetBreak,
    .clearToSend     = ClearToSend,
    .carrierDetect   = CarrierDetect,
    .ended           = GoneAway,
    .describe        = Describe,
    .free            = Free,
};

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

    auto* device       = new DeviceEndpoint;
    device->path       = devicePath;
    device->realLine   = !IsPseudoTerminal(fd);
    *endpoint          = LineEndpoint(&device->line, &kDevice, device, comIndex);
    endpoint->realLine = device->realLine;
    LineConnect(&device->line, nullptr, nullptr, fd, 0);
    return true;
}
