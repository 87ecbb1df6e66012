#pragma once
#include <string_view>

// Shows the title and the items (split at "$", numbered from 1) and returns
// the number of the item whose digit is typed; other keys are ignored. ESC
// clears the screen and ends the program with exit code 0.
int ChooseItem(std::string_view title, std::string_view items);
