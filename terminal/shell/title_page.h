// The title page, drawn once at start-up before the main loop. It stays until
// the host or the user overwrites it.
#pragma once

// Leaves the cursor at row 1, column 1.
void ShowTitlePage();
