// The PC speaker, driven by timer channel 2. The host sounds it through SDL
// audio when a window is open; every tone started is counted so that tests
// can see refusals (beeps) without hearing them.
#pragma once
#include <cstdint>

void SpeakerOn(uint32_t frequencyHz);
void SpeakerOff();
uint32_t SpeakerToneCount();  // tones started since the machine started
uint32_t SpeakerFrequency();  // 0 when silent

// The host's sound output installs these (null: silent).
struct SpeakerSink {
    void (*tone)(uint32_t frequencyHz) = nullptr;  // 0 means off
};
void SetSpeakerSink(SpeakerSink sink);
// MachineStart: silent, and the count starts again from 0.
void ResetSpeaker();
