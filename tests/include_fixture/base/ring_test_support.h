#pragma once

#include "base/ring.h"
