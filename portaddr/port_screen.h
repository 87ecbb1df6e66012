#pragma once

// Draws the framed table of COM1..COM4 and leaves the cursor at column 1, row 23.
void ShowPortTable();
// The usage text, at the cursor.
void ShowUsage();
