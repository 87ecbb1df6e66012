// Page files (".ZLP"): the pages one after another, 960 bytes each exactly as
// a PageImage holds them, page 1 first; no header, no count, nothing between.
// A row whose first byte is 0x01 is a link row and is kept byte for byte.
#pragma once
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "terminal/display/decoder_state.h"

constexpr size_t kFileNameLength = 40;

// A name with no "." anywhere gets ".ZLP"; the result is cut to 40 characters.
std::string WithDefaultExtension(std::string_view name);

enum class PageFileWrite {
    kWritten,       // every page written and in place
    kCannotCreate,  // the name cannot be a file (bad path, a directory, read only)
    kWriteFailed,   // a write failed (a full disk): the old file is as it was
};

// Pages 1..N of the store one after another, as a page file holds them.
std::string StoredPagesAsFile();

// Writes pages 1..N of the store to dosName through the DOS safe writer: an
// old file of that name stays whole until the new one is complete and on the
// disk, whatever happens meanwhile; a device is written in place. afterPage
// (when given) is then called with each page's index, once the file could be
// made, for the progress listing.
PageFileWrite WriteStoredPageFile(std::string_view dosName, void (*afterPage)(int index));

enum class PageFileRead {
    kPage,   // a whole page was read
    kEnd,    // nothing is left
    kShort,  // the file ends inside a page: the bytes are not a page
    kFault,  // the read failed
};
PageFileRead ReadPageRecord(DosHandle file, PageImage* page);
