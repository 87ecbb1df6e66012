// Placeholder entry until start-up and the main loop land.
#include "platform/console.h"
#include "platform/machine.h"

int ProgramMain(int, char**) {
    ConsoleWriteLine("Zandloop correct afgesloten.");
    return 0;
}
