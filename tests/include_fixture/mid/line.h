#pragma once

#include "base/ring.h"

void LinePass();
