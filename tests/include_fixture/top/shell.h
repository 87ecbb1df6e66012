#pragma once

#include "mid/line.h"
