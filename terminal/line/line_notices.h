// What the stand-in PC says about the line (a connection refused or ended, a
// device gone) shown as a status message on row 24, over the page on show;
// the cursor stays where the host left it.
#pragma once
#include <string>

#include "platform/line_notice.h"

// The row-24 text of a notice: what happened and where, at most 40 characters.
std::string LineNoticeText(const LineNotice& notice);
// Shows every notice that waits for the port in use (the last one stays).
void ShowLineNotices();
