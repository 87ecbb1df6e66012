#pragma once
#include <string>
#include <string_view>

// One framed line 79 columns wide: the text (at most 77 characters) centred
// between two vertical bars, rounded to the left.
std::string BoxLine(std::string_view text);
// The framed notice that ends the installation: a request for a voluntary
// contribution to the project.
void ShowClosingNotice();
