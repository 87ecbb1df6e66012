// Where an installed program finds the samples installed with it: the data
// directory at the same place relative to the program file as at install time
// (ZL_INSTALL_DATA_FROM_BIN, "../share/zandloop" for bin/), so that the tree
// can be moved to any prefix, or unpacked anywhere from its package. Only a
// program in the installed bin directory (ZL_INSTALL_BIN_NAME) looks: the one
// in a build tree keeps to the directory it starts in, whatever lies beside it.
#include <filesystem>
#include <system_error>

#include "platform/host/host.h"

#ifndef ZL_INSTALL_BIN_NAME
#define ZL_INSTALL_BIN_NAME "bin"
#endif
#ifndef ZL_INSTALL_DATA_FROM_BIN
#define ZL_INSTALL_DATA_FROM_BIN "../share/zandloop"
#endif

namespace fs = std::filesystem;

std::string InstalledDataDirectoryFor(const std::string& programPath) {
    std::error_code error;
    const fs::path program = fs::canonical(programPath, error);
    if (error) return "";
    const fs::path bin = program.parent_path();
    if (bin.filename() != ZL_INSTALL_BIN_NAME) return "";
    const fs::path data = fs::weakly_canonical(bin / ZL_INSTALL_DATA_FROM_BIN, error);
    if (error || !fs::is_directory(data, error)) return "";
    return data.string();
}

std::string HostInstalledDataDirectory() {
    static const std::string directory = InstalledDataDirectoryFor("/proc/self/exe");
    return directory;
}
