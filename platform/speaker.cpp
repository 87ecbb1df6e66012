// The PC speaker: the frequency of timer channel 2 with the speaker gate on,
// a count of the tones started, and the host's sound output behind it.
#include "platform/speaker.h"

#include <atomic>

namespace {

struct Speaker {
    std::atomic<uint32_t> frequencyHz{0};
    std::atomic<uint32_t> tonesStarted{0};
    std::atomic<void (*)(uint32_t)> sinkTone{nullptr};
};
Speaker speaker;

void TellSink(uint32_t frequencyHz) {
    if (auto tone = speaker.sinkTone.load()) tone(frequencyHz);
}

}  // namespace

void SpeakerOn(uint32_t frequencyHz) {
    if (frequencyHz == 0) {
        SpeakerOff();
        return;
    }
    speaker.tonesStarted.fetch_add(1);
    speaker.frequencyHz.store(frequencyHz);
    TellSink(frequencyHz);
}

void SpeakerOff() {
    if (speaker.frequencyHz.exchange(0) != 0) TellSink(0);
}

uint32_t SpeakerToneCount() { return speaker.tonesStarted.load(); }
uint32_t SpeakerFrequency() { return speaker.frequencyHz.load(); }

void SetSpeakerSink(SpeakerSink sink) { speaker.sinkTone.store(sink.tone); }

void ResetSpeaker() {
    SpeakerOff();
    speaker.tonesStarted.store(0);
}
