// The editing helpers of the command keys: the F5 mark and ALT-E, which has
// the host delete the rows from the cursor up to the mark, and F3, which
// shows or hides the concealed text of the page.
#pragma once

// F5: the cursor position becomes the mark (decoder.editMarkRow/Column).
void MarkEditRow();
// ALT-E: for each row from the cursor row up to the mark, ESC VT (delete row)
// to the line and the host's echo shown. Nothing without a mark or above it.
void DeleteRowsFromMark();
// F3: concealActive turned over and every row with a conceal code redrawn from it.
void ToggleReveal();
