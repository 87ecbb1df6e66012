// LIJNADR: shows and sets the base addresses of COM1..COM4 in the BIOS data area.
#include <string_view>

#include "platform/console.h"
#include "platform/machine.h"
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
        if (StorePortAddress(argv[1], parameters == 2 ? &address : nullptr) != StoreResult::kStored)
            return 0;
    }
    ShowPortTable();
    return 0;
}
