// Internal to the platform: where the BIOS keyboard gets keys from when its
// buffer is empty. The SDL window pushes its keys from HostDisplayPoll; the
// starting terminal and the headless runner are asked here.
#pragma once

// True when the key script runner has been started: always headless, and with a
// window when the profile holds a key script.
bool HeadlessRunnerActive();
// The program asks for a key and the buffer is empty: the runner carries out the
// script up to its next key and pushes that key (through the window when one is
// open) once it is due. With wait, it waits for it, one short slice at a time
// (a scripted key always comes: at the end ALT-X, then ESC).
void HeadlessKeyWanted(bool wait);

// True when keys are read from the starting terminal (stdin is one, not headless).
bool TerminalGivesKeys();
// Pushes the keys typed at the terminal; waits up to timeoutMs for the first one.
void TerminalPollKeys(int timeoutMs);
