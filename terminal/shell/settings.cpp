#include "terminal/shell/settings.h"

Settings settings = {};

void ResetSettings() { settings = Settings{}; }
