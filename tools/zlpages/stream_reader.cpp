#include "tools/zlpages/stream_reader.h"

#include <string>

#include "terminal/automation/logfile.h"
#include "terminal/display/decoder.h"
#include "tools/pagerender/render.h"

namespace {

void TakePage(std::vector<PageImage>* pages, Notes* notes) {
    pages->push_back(pageImage);
    if (decoder.cursorVisible) Note(notes, "the cursor the stream shows is not kept (a page has no cursor)");
}

}  // namespace

void ReadStream(std::string_view bytes, std::vector<PageImage>* pages, Notes* notes) {
    StartRendering(EGA);
    const std::vector<std::string> split = SplitLogfilePages(bytes);
    for (const std::string& page : split) {
        RenderStream(page);
        TakePage(pages, notes);
    }
    // A stream of nothing but FF still leaves a (blank) screen.
    if (split.empty() && !bytes.empty()) {
        RenderStream(bytes);
        TakePage(pages, notes);
    }
    FinishRendering();
}
