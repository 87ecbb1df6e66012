// The file in the host's runtime directory that keeps the BIOS COM port
// address table from one program run to the next, so that a change made by
// one program (the port-address tool) is what the next one finds. It names
// the ports it was made from; once the machine profile's ports differ, it no
// longer counts and the table starts again from the ports.
#pragma once
#include <string>

#include "platform/serial/com_table.h"

// The file's path in the runtime directory, which is created (mode 0700) when
// missing. Empty, with a reason, when the directory cannot be used safely
// (not ours, a symbolic link, or writable by others).
std::string ComTableFilePath(const std::string& runtimeDirectory, std::string* error);
// True when the file exists, is well formed and was made from exactly these ports.
bool ReadComTableFile(const std::string& path, const ComPorts& ports, ComTable* table);
// Replaces the file as a whole (a half-written file is never seen); false with
// a reason when it cannot, and the file is then as it was.
bool WriteComTableFile(const std::string& path, const ComPorts& ports, const ComTable& table,
                       std::string* error);
