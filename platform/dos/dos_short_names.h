// Internal to the platform: the DOS names of a host directory's entries. A
// host name that DOS could hold (8.3, no spaces or signs DOS forbids)
// stands for itself, in upper case; any other gets a short name made from
// it, as later versions of DOS made them for long names: the first six
// letters of the name, "~" and a number, and the first three of the
// extension (report-for-the-year.zlp is REPORT~1.ZLP). Names that begin
// with a full stop are hidden. Opening a short name opens its file.
#pragma once
#include <string>
#include <vector>

struct DosDirectoryName {
    std::string host;  // as the host has it
    std::string dos;   // 8.3, upper case
    bool hidden = false;
};

// The DOS names of these host names of one directory ("." and ".." as they are).
std::vector<DosDirectoryName> DosNamesOf(const std::vector<std::string>& hostNames);
// The host name in directory whose short name is dosName (any letter case); false when none.
bool FindByShortName(const std::string& directory, const std::string& dosName, std::string* hostName);
