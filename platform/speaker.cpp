// The PC speaker: the frequency of timer channel 2 with the speaker gate on,
// a count of the tones started, and the host's sound output behind it.
#include "platform/speaker.h"

namespace {

struct Speaker {
    uint32_t frequencyHz       = 0;
    uint32_t tonesStarted      = 0;
    void (*sinkTone)(uint32_t) = nullptr;
};
Speaker speaker;

void TellSink(uint32_t frequencyHz) {
    if (auto tone = speaker.sinkTone) tone(frequencyHz);
}

}  // namespace

void SpeakerOn(uint32_t frequencyHz) {
    if (frequencyHz == 0) {
        SpeakerOff();
        return;
    }
    ++speaker.tonesStarted;
    speaker.frequencyHz = frequencyHz;
    TellSink(frequencyHz);
}

void SpeakerOff() {
    if (speaker.frequencyHz == 0) return;
    speaker.frequencyHz = 0;
    TellSink(0);
}

uint32_t SpeakerToneCount() { return speaker.tonesStarted; }
uint32_t SpeakerFrequency() { return speaker.frequencyHz; }

void SetSpeakerSink(SpeakerSink sink) { speaker.sinkTone = sink.tone; }

void ResetSpeaker() {
    SpeakerOff();
    speaker.tonesStarted = 0;
}
