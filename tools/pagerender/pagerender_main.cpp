// pagerender: turns captured viewdata streams and page files into pictures,
// drawn by the terminal's own decoder and video modes on a headless stand-in PC.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/pictures/png.h"
#include "terminal/automation/logfile.h"
#include "terminal/display/decoder.h"
#include "terminal/display/decoder_state.h"
#include "tools/pagerender/render.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage   = 2;

const char kUsage[] =
    "Usage: pagerender [options] INPUT\n"
    "Renders a viewdata byte stream (the bytes a host sends) or a page file to a PNG\n"
    "picture, as Zandloop shows it. INPUT '-' reads standard input.\n"
    "\n"
    "  -m, --mode MODE     HERC, CGAHR, CGA, PLAN or EGA (default EGA)\n"
    "  -o, --output FILE   write the picture to FILE (PNG)\n"
    "  -p, --page N        render page N (1 is the first) of a page file\n"
    "      --all           every page: FILE-001.png, FILE-002.png, ... (with --dump, the\n"
    "                      pages one after another); of a page file each stored page, of\n"
    "                      a recorded stream (a .ZLL logfile, or --stream) each page where\n"
    "                      the logfile replay waits for a key\n"
    "      --pages         INPUT is a page file of 960-byte pages (also: a .ZLP name or -p)\n"
    "      --stream        INPUT is a byte stream, whatever its name\n"
    "      --aspect        stretch the picture to 4:3, as a monitor shows it\n"
    "      --no-cursor     leave the cursor out of the picture\n"
    "      --dump          print the page as 24 lines of 80 hex digits\n"
    "  -h, --help          show this text\n";

struct Options {
    VideoMode mode = EGA;
    std::string input;
    std::string output;
    int page       = 0;  // 0: not given
    bool pagesFlag = false, streamFlag = false;
    bool aspect = false, noCursor = false, dump = false, help = false, all = false;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "pagerender: %s\nTry 'pagerender --help'.\n", message.c_str());
    return kExitUsage;
}

// True when name ends in extension (".zlp"), in any letter case.
bool HasExtension(const std::string& name, std::string_view extension) {
    if (name.size() < extension.size()) return false;
    std::string tail = name.substr(name.size() - extension.size());
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == extension;
}

// Parses the arguments; on a fault returns the exit code of the usage error, else -1.
int ParseArguments(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value      = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "-h" || arg == "--help") {
            options->help = true;
        } else if (arg == "-m" || arg == "--mode") {
            if (!value(&text)) return UsageError(arg + " needs a mode: HERC, CGAHR, CGA, PLAN or EGA");
            if (!ParseVideoModeName(text, &options->mode))
                return UsageError("unknown mode '" + text + "': use HERC, CGAHR, CGA, PLAN or EGA");
        } else if (arg == "-o" || arg == "--output") {
            if (!value(&options->output)) return UsageError(arg + " needs a file name");
        } else if (arg == "-p" || arg == "--page") {
            if (!value(&text)) return UsageError(arg + " needs a page number");
            char* end       = nullptr;
            const long page = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end || page < 1 || page > 1000000)
                return UsageError("page number '" + text + "' is not a number from 1");
            options->page = static_cast<int>(page);
        } else if (arg == "--all") {
            options->all = true;
        } else if (arg == "--pages") {
            options->pagesFlag = true;
        } else if (arg == "--stream") {
            options->streamFlag = true;
        } else if (arg == "--aspect") {
            options->aspect = true;
        } else if (arg == "--no-cursor") {
            options->noCursor = true;
        } else if (arg == "--dump") {
            options->dump = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option '" + arg + "'");
        } else if (options->input.empty()) {
            options->input = arg;
        } else {
            return UsageError("one INPUT only ('" + options->input + "' and '" + arg + "')");
        }
    }
    if (options->help) return -1;
    if (options->input.empty()) return UsageError("no INPUT given");
    if (options->pagesFlag && options->streamFlag)
        return UsageError("--pages and --stream exclude each other");
    if (options->page && options->streamFlag)
        return UsageError("-p picks a page of a page file, not of a stream");
    if (options->all && options->page)
        return UsageError("--all draws every page, -p one of them: give one of the two");
    if (options->output.empty() && !options->dump)
        return UsageError("nothing to do: give -o FILE.png, --dump or both");
    return -1;
}

// Writes (or dumps) what the screen shows.
bool OutputShown(const Options& options, const std::string& picture) {
    if (options.noCursor) HideCursor();
    bool written = true;
    if (options.dump) {
        // A full disk or a closed pipe must not pass for a dump written.
        const std::string dump = DumpPage(pageImage);
        errno                  = 0;
        if (std::fwrite(dump.data(), 1, dump.size(), stdout) != dump.size() || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "pagerender: cannot write the dump: %s\n",
                         errno ? std::strerror(errno) : "write error");
            written = false;
        }
    }
    if (!picture.empty()) {
        const VideoFrame frame = options.aspect ? FourByThree(RenderedFrame()) : RenderedFrame();
        std::string error;
        if (!WritePng(picture, frame, &error)) {
            std::fprintf(stderr, "pagerender: cannot write %s\n", error.c_str());
            written = false;
        }
    }
    return written;
}

// --all: one numbered picture (or one dump) per page, page 1 first: the stored
// pages of a page file, or the recorded pages of a stream (each begins with
// the FF that clears the screen for it).
int RenderEveryPage(const Options& options, const std::vector<PageImage>& pages,
                    const std::vector<std::string>& recorded) {
    StartRendering(options.mode);
    int exitCode       = 0;
    const size_t count = pages.empty() ? recorded.size() : pages.size();
    for (size_t i = 0; i < count && exitCode == 0; ++i) {
        const std::string picture =
            options.output.empty() ? "" : NumberedPictureName(options.output, static_cast<int>(i + 1));
        if (pages.empty()) RenderStream(recorded[i]);
        else ShowPageImage(pages[i]);
        if (!OutputShown(options, picture)) exitCode = kExitFailure;
    }
    FinishRendering();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int code = ParseArguments(argc, argv, &options); code >= 0) return code;
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadToolInput(options.input, &bytes, &error)) {
        std::fprintf(stderr, "pagerender: %s\n", error.c_str());
        return kExitFailure;
    }
    // --all takes a page file unless the input is a recorded stream (a logfile).
    const bool pageFile = !options.streamFlag &&
                          (options.pagesFlag || options.page > 0 || HasExtension(options.input, ".zlp") ||
                           (options.all && !HasExtension(options.input, ".zll")));
    std::vector<PageImage> pages;
    if (pageFile) {
        if (!SplitPageFile(bytes, &pages, &error)) {
            std::fprintf(stderr, "pagerender: '%s': %s\n", options.input.c_str(), error.c_str());
            return kExitFailure;
        }
        const int wanted = options.page ? options.page : 1;
        if (static_cast<size_t>(wanted) > pages.size()) {
            std::fprintf(stderr, "pagerender: '%s' holds %zu page%s, there is no page %d\n",
                         options.input.c_str(), pages.size(), pages.size() == 1 ? "" : "s", wanted);
            return kExitFailure;
        }
        options.page = wanted;
    }

    if (options.all) {
        std::vector<std::string> recorded;
        if (!pageFile) {
            recorded = SplitLogfilePages({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
            if (recorded.empty()) {
                std::fprintf(stderr, "pagerender: '%s' holds no page\n", options.input.c_str());
                return kExitFailure;
            }
        }
        return RenderEveryPage(options, pages, recorded);
    }

    StartRendering(options.mode);
    if (pageFile) ShowPageImage(pages[static_cast<size_t>(options.page - 1)]);
    else RenderStream({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    const int exitCode = OutputShown(options, options.output) ? 0 : kExitFailure;
    FinishRendering();
    return exitCode;
}
