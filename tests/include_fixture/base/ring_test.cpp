#include "base/ring_test_support.h"
#include "top/shell.h"  // a test may reach up
