// LIJNADR: shows and sets the base addresses of COM1..COM4 in the BIOS data area.
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/serial.h"
#include "portaddr/port_screen.h"
#include "portaddr/port_table.h"

int ProgramMain(int argc, char** argv) {
    const int parameters = argc - 1;
    if (parameters > 2) {
        ShowUsage();
        return 0;
    }
    ConsoleClearScreen();
    if (parameters >= 1) {
        ConsoleGotoXY(18, 21);
        const std::string_view address = parameters == 2 ? std::string_view(argv[2]) : std::string_view();
        if (StorePortAddress(argv[1], parameters == 2 ? &address : nullptr) != StoreResult::kStored) return 0;
        // The table lasts beyond this program only when the host keeps it: a change
        // that cannot be kept is undone and reported, as a failed write is.
        std::string reason;
        if (!KeepComTableNow(&reason)) {
            ConsoleWriteLine("De wijziging kan niet bewaard worden: " + reason);
            ConsoleWriteLine("Runtime error " + std::to_string(kDosAccessDenied));
            return kDosAccessDenied;
        }
    }
    ShowPortTable();
    return 0;
}
