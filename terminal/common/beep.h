#pragma once

// The answer to every refused key: 1000 Hz for 200 ms, then silence.
void Beep();
