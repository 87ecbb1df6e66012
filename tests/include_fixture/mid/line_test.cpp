#include "base/ring_test_support.h"
#include "mid/line.h"
