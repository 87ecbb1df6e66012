// Internal to the platform: the headless runner's life at machine start and exit.
#pragma once
#include <string>

// Starts the runner when Profile().output is headless, or is a window and the
// profile holds a key script (reads and parses the script).
void HeadlessRunnerStart();
void HeadlessRunnerStop();
// Writes the [headless] report file ("beeps=N", "printer_failures=N",
// "line_faults=N", "exit=N"); returns the code the run ends with: the program's, unless a screenshot or the
// report itself could not be written (then 73, and "screenshots_failed=N" in the report).
int HeadlessWriteReport(int exitCode);
// Where {SHOT name} writes: a relative name goes into the screenshots directory.
std::string HeadlessScreenshotPath(const std::string& name);
