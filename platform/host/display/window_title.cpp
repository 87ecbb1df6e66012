#include "platform/host/display/window_title.h"

#include <filesystem>

#include "platform/machine_clock.h"

namespace {

struct TitleFile {
    std::string notice;  // "printout: /full/path.png"
    uint64_t until = 0;  // machine time it leaves the title
} titleFile;

const char* LinkWords(LineLink link) {
    switch (link) {
    case LineLink::kUp: return "connected";
    case LineLink::kConnecting: return "connecting";
    case LineLink::kDown: break;
    }
    return "not connected";
}

}  // namespace

int TitleComIndex(const UartLine (&lines)[kComPortCount]) {
    for (int i = 0; i < kComPortCount; ++i)
        if (lines[i].attached && lines[i].opened) return i;
    for (int i = 0; i < kComPortCount; ++i)
        if (lines[i].attached) return i;
    return -1;
}

std::string WindowTitleText(int comIndex, const UartLine& line, const std::string& notice) {
    std::string title = "Zandloop - ";
    if (!notice.empty()) title += notice + " - ";
    if (comIndex < 0 || !line.attached) return title + "no serial port";
    title += "COM" + std::to_string(comIndex + 1) + ": ";
    if (!line.line.farEnd.empty()) title += line.line.farEnd + ", ";
    title += LinkWords(line.line.link);
    title += ", " + std::to_string(line.bitsPerSecond) + (line.sends75 ? "/75" : "") + " bit/s";
    return title;
}

void NoteFileInWindowTitle(const std::string& what, const std::string& path) {
    std::error_code ignored;
    std::filesystem::path full = std::filesystem::absolute(path, ignored);
    if (full.empty()) full = path;
    titleFile.notice = what + ": " + full.lexically_normal().string();
    titleFile.until  = MachineClockNow() + kTitleFileMicros;
}

std::string WindowTitleNow(uint64_t now, uint64_t* until) {
    if (!titleFile.notice.empty() && now >= titleFile.until) titleFile.notice.clear();
    *until = titleFile.notice.empty() ? 0 : titleFile.until;
    UartLine lines[kComPortCount];
    for (int i = 0; i < kComPortCount; ++i) lines[i] = UartLineNow(i, now);
    const int comIndex = TitleComIndex(lines);
    return WindowTitleText(comIndex, comIndex >= 0 ? lines[comIndex] : UartLine{}, titleFile.notice);
}

uint64_t WindowTitleFileUntil() { return titleFile.notice.empty() ? 0 : titleFile.until; }

void ResetWindowTitle() { titleFile = TitleFile{}; }
