// The line editor behind every typed answer: keys read straight from the
// keyboard (no command keys, no viewdata translations), echoed through the
// decoder, always in insert mode.
// EditLine and kEditLineLength are declared in terminal/common/shell_calls.h:
// the menus of every floor ask through it.
#pragma once
#include "terminal/common/shell_calls.h"
