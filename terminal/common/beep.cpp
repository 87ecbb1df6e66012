#include "terminal/common/beep.h"

#include "platform/speaker.h"
#include "platform/timer.h"

void Beep() {
    SpeakerOn(1000);
    WaitMilliseconds(200);
    SpeakerOff();
}
