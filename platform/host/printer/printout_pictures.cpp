// Printout pictures: each sheet that leaves the emulated printer is written
// as it leaves, so that only one sheet is ever held; where each went is
// told on standard error and in the window's title.
#include "platform/host/printer/printout_pictures.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "platform/host/display/window_title.h"
#include "platform/host/pictures/png.h"
#include "platform/host/printer/escp_printer.h"
#include "platform/host/printer/paper_picture.h"

namespace {

struct PicturePrintout {
    EscpPrinter printer;
    std::string directory;
    PaperForm form = PaperForm::kContinuous;
    std::string error;  // the first picture that failed, empty while all went well
};
PicturePrintout pictures;

void WriteSheet(void*, const PaperSheet& sheet) {
    if (!pictures.error.empty()) return;
    const VideoFrame frame = PaperPicture(sheet, pictures.form);
    const std::time_t now  = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "printout-%Y%m%d-%H%M%S.png", &local);
    std::string written, error;
    if (!WriteNewPng(pictures.directory + "/" + name, frame, &written, &error)) {
        pictures.error = error;
        return;
    }
    std::fprintf(stderr, "printout: %s\n", written.c_str());
    NoteFileInWindowTitle("printout", written);
}

}  // namespace

bool StartPicturePrintout(const std::string& directory, bool plain, std::string* error) {
    pictures.directory = directory;
    pictures.form      = plain ? PaperForm::kPlain : PaperForm::kContinuous;
    pictures.error.clear();
    struct stat info {};
    if (stat(directory.c_str(), &info) != 0 && mkdir(directory.c_str(), 0777) != 0) {
        *error = directory + ": " + std::strerror(errno);
        return false;
    }
    if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = directory + ": not a directory";
        return false;
    }
    EscpStart(&pictures.printer);
    return true;
}

bool PrintToPicture(const void* bytes, size_t count, std::string* error) {
    EscpFeed(&pictures.printer, static_cast<const uint8_t*>(bytes), count, WriteSheet, nullptr);
    *error = pictures.error;
    return pictures.error.empty();
}

bool FinishPicturePrintout(std::string* error) {
    EscpFinish(&pictures.printer, WriteSheet, nullptr);
    *error = pictures.error;
    return pictures.error.empty();
}
