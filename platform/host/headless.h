// Internal to the platform: the headless runner's life at machine start and exit.
#pragma once
#include <string>

// Starts the runner when Profile().output is headless, or is a window and the
// profile holds a key script (reads and parses the script).
void HeadlessRunnerStart();
void HeadlessRunnerStop();
// Writes the [headless] report file: "beeps=N" and "exit=N".
void HeadlessWriteReport(int exitCode);
// Where {SHOT name} writes: a relative name goes into the screenshots directory.
std::string HeadlessScreenshotPath(const std::string& name);
