// The modem's INIT string at start-up, and the drain of what it answers.
#include "platform/timer.h"
#include "terminal/common/config.h"
#include "terminal/display/decoder.h"
#include "terminal/line/dialer.h"
#include "terminal/line/serial_driver.h"

namespace {

constexpr int kQuietPolls       = 100;  // of 10 ms each: one second without a reply
constexpr uint32_t kQuietPollMs = 10;
// A modem that never falls quiet (a line that streams) must not hold start-up.
constexpr uint64_t kDrainLimitMicros = 10'000'000;

}  // namespace

void ModemInit() {
    PutText("\014Modem initialisatie\r\n");
    SendModemString(kModemInit);

    const uint64_t start = MachineMicroseconds();
    int quietPolls       = 0;
    while (quietPolls < kQuietPolls && MachineMicroseconds() - start < kDrainLimitMicros) {
        uint8_t reply = 0;
        if (ReceiveChar(&reply)) {
            quietPolls = 0;  // replies are not shown
        } else {
            WaitMilliseconds(kQuietPollMs);
            ++quietPolls;
        }
    }
}
