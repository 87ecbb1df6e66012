// The PC speaker as SDL audio: a square wave at the frequency of timer
// channel 2 while the speaker is on, silence otherwise. The program's thread
// sets the frequency; SDL's audio thread reads it for each buffer.
//
// The audio device is open only while the speaker is in use: it opens at the
// first tone and closes after a stretch of silence, so an idle terminal has
// no audio thread waking it up.
//
// Looking for an audio device makes the sound libraries under SDL (ALSA
// above all) write their complaints to standard error when the machine has
// no sound: a page of lines about missing cards on every start. They say
// nothing the user can act on, so while the device is looked for, standard
// error goes nowhere, and a machine without sound stays silent.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/host/window/sound.h"
#include "platform/speaker.h"

namespace {
constexpr int kSampleRate         = 44100;
constexpr int16_t kAmplitude      = 2500;  // a speaker, not an alarm
constexpr auto kCloseAfterSilence = std::chrono::seconds(3);

using Clock = std::chrono::steady_clock;

struct Sound {
    bool enabled             = false;  // between HostSoundOpen and HostSoundClose
    bool noDevice            = false;  // opening failed once: stay silent
    SDL_AudioDeviceID device = 0;
    std::atomic<uint32_t> frequencyHz{0};  // the one value both threads touch
    Clock::time_point silentSince{};
    double phase = 0.0;  // 0..1 through one period; audio thread only
} sound;

void FillAudio(void*, Uint8* stream, int length) {
    auto* samples            = reinterpret_cast<int16_t*>(stream);
    const int count          = length / static_cast<int>(sizeof(int16_t));
    const uint32_t frequency = sound.frequencyHz.load(std::memory_order_relaxed);
    if (frequency == 0 || frequency >= kSampleRate / 2) {
        SDL_memset(stream, 0, static_cast<size_t>(length));
        sound.phase = 0.0;
        return;
    }
    const double step = static_cast<double>(frequency) / kSampleRate;
    for (int i = 0; i < count; ++i) {
        samples[i] = sound.phase < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
        sound.phase += step;
        if (sound.phase >= 1.0) sound.phase -= 1.0;
    }
}

// Sends standard error to /dev/null; returns the descriptor that keeps the
// real one (-1 when it could not be kept, and nothing was changed).
int QuietenStandardError() {
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return -1;
    const int kept = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (kept >= 0) dup2(nowhere, STDERR_FILENO);
    close(nowhere);
    return kept;
}

void RestoreStandardError(int kept) {
    if (kept < 0) return;
    dup2(kept, STDERR_FILENO);
    close(kept);
}

bool OpenAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq     = kSampleRate;
    want.format   = AUDIO_S16SYS;
    want.channels = 1;
    want.samples  = 512;  // about 12 ms: a beep starts and stops without lag
    want.callback = FillAudio;
    SDL_AudioSpec have{};
    sound.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sound.device != 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void OpenDevice() {
    if (sound.device != 0 || sound.noDevice) return;
    const int kept    = QuietenStandardError();
    const bool opened = OpenAudioDevice();
    RestoreStandardError(kept);
    if (!opened) {
        sound.noDevice = true;
        return;
    }
    SDL_PauseAudioDevice(sound.device, 0);
}

void CloseDevice() {
    if (sound.device == 0) return;
    SDL_CloseAudioDevice(sound.device);
    sound.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Tone(uint32_t frequencyHz) {
    sound.frequencyHz.store(frequencyHz, std::memory_order_relaxed);
    if (frequencyHz != 0) OpenDevice();
    else sound.silentSince = Clock::now();
}
}  // namespace

void HostSoundOpen() {
    if (sound.enabled) return;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sound.enabled  = true;
    sound.noDevice = false;
    SpeakerSink sink;
    sink.tone = Tone;
    SetSpeakerSink(sink);
    if (SpeakerFrequency() != 0) Tone(SpeakerFrequency());
}

void HostSoundIdle() {
    if (sound.device != 0 && sound.frequencyHz.load(std::memory_order_relaxed) == 0 &&
        Clock::now() - sound.silentSince > kCloseAfterSilence)
        CloseDevice();
}

void HostSoundClose() {
    if (!sound.enabled) return;
    SetSpeakerSink(SpeakerSink{});
    sound.frequencyHz.store(0, std::memory_order_relaxed);
    CloseDevice();
    sound.enabled = false;
}
