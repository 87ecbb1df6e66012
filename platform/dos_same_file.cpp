#include <filesystem>
#include <system_error>

#include "platform/dos.h"

bool DosSameFile(std::string_view dosName, std::string_view otherDosName) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(DosHostPath(dosName), DosHostPath(otherDosName), error);
    return same && !error;
}
