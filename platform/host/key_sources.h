// Internal to the platform: where the BIOS keyboard gets keys from when its
// buffer is empty. The SDL window pushes its keys from HostDisplayPoll; the
// starting terminal and the headless runner are asked here.
#pragma once

// True when Profile().output is headless and the runner has been started.
bool HeadlessRunnerActive();
// The program asks for a key and the buffer is empty: the runner carries out the
// script up to its next key and pushes that key once it is due. With wait, it
// waits until then (a scripted key always comes: at the end ALT-X, then ESC).
void HeadlessKeyWanted(bool wait);

// True when keys are read from the starting terminal (stdin is one, not headless).
bool TerminalGivesKeys();
// Pushes the keys typed at the terminal; waits up to timeoutMs for the first one.
void TerminalPollKeys(int timeoutMs);
