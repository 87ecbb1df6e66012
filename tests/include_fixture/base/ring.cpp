#include "base/ring.h"

int RingCount() { return 0; }
