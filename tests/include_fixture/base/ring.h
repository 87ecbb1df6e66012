#pragma once

int RingCount();
