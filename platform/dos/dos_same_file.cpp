#include "platform/dos.h"
#include "platform/host/host.h"

bool DosSameFile(std::string_view dosName, std::string_view otherDosName) {
    return HostSameFile(DosHostPath(dosName), DosHostPath(otherDosName));
}
