#include "terminal/common/settings.h"

Settings settings = {};

void ResetSettings() { settings = Settings{}; }
