#pragma once
#include <string_view>

// Writes VIDITEL.BAT in the current directory: the program's name, the option
// line and CR LF, replacing an earlier one. The line goes to a scratch file
// first and takes the batch file's name only once it is wholly written, so a
// failure leaves the earlier batch file (or none) and no cut-off line.
// Returns 0 or the DOS error number.
int WriteBatchFile(std::string_view program, std::string_view optionLine);
