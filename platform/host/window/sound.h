// The speaker through SDL audio, in use while the window is open.
#pragma once

// Makes SDL audio the speaker's sink; the audio device itself opens at the
// first tone. Without an audio device the speaker stays silent (tones are
// still counted).
void HostSoundOpen();
// Closes the audio device after a stretch of silence; called from the window's poll.
void HostSoundIdle();
void HostSoundClose();
