// The picture:DIR printer: the emulated dot-matrix printer, whose sheets
// become PNG pictures of the paper (paper_picture.h) in DIR, named by the
// date and time of printing and never over an earlier one.
#pragma once
#include <cstddef>
#include <string>

// Starts a printout into directory (made when missing), on continuous-form
// paper or, when plain, on cut sheets; false with a message when the
// directory is not there and cannot be made.
bool StartPicturePrintout(const std::string& directory, bool plain, std::string* error);
// Prints bytes; false with a message when a full sheet's picture cannot be written.
bool PrintToPicture(const void* bytes, size_t count, std::string* error);
// Ends the printout: the picture of the last sheet; false with a message when
// it (or an earlier one of this printout) could not be written.
bool FinishPicturePrintout(std::string* error);
