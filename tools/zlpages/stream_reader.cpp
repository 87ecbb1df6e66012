#include "tools/zlpages/stream_reader.h"

#include <string>

#include "terminal/automation/logfile.h"
#include "terminal/display/decoder.h"
#include "tools/pagerender/render.h"

void ReadStream(std::string_view bytes, std::vector<PageImage>* pages) {
    StartRendering(EGA);
    const std::vector<std::string> split = SplitLogfilePages(bytes);
    for (const std::string& page : split) {
        RenderStream(page);
        pages->push_back(pageImage);
    }
    // A stream of nothing but FF still leaves a (blank) screen.
    if (split.empty() && !bytes.empty()) {
        RenderStream(bytes);
        pages->push_back(pageImage);
    }
    FinishRendering();
}
