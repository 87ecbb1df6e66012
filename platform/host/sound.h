// The speaker through SDL audio, open while the window is.
#pragma once

// Opens the default audio device and makes it the speaker's sink; without
// an audio device the speaker stays silent (tones are still counted).
void HostSoundOpen();
void HostSoundClose();
