// Writing whole files so that what stood at the name is never lost: the
// bytes go to a new file beside the target, made exclusively under a name of
// its own drawn at random (nothing at such a name is followed or cut), which
// takes the target's place only when it is complete and on the disk; on
// failure only that new file is removed. A target that is not a plain file
// (a device, a pipe) is written in place and never removed.
#pragma once
#include <string>
#include <string_view>

#include "platform/host/host.h"  // WriteWholeFile, WriteWholeNewFile

// The end of the new file's name at each try ("." NAME "." tail beside the
// target). Random letters; tests put names of their own here to plant things at.
extern std::string (*safeFileTemporaryTail)(int attempt);

// As WriteWholeFile, but never over an existing file: when path is taken, the
// name gets "-2", "-3", ... before its extension. *written says which name.
bool WriteNewFile(const std::string& path, std::string_view bytes, std::string* written, std::string* error);
// The name WriteNewFile tries as its number-th: "shot.png" (1), "shot-2.png", ...;
// a name without an extension gets "-2" at its end.
std::string NumberedName(const std::string& path, int number);
