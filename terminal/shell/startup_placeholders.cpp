// Stand-ins for what the shell calls in subsystems that are not built yet
// (see entry_points.h). They let Zandloop start and run in LOCAL mode: each
// menu key here is refused with a beep. Each one goes when its subsystem
// brings the real one.
#include "terminal/common/beep.h"
#include "terminal/shell/entry_points.h"

void DirectoryBrowser() { Beep(); }
