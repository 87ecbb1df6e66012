#include "install/answers.h"

namespace {
// Indexed by the answers; an empty word is left out.
constexpr const char* kDisplayModeWords[6] = {"", "HERC", "CGA", "CGAHR", "PLAN", "EGA"};
constexpr const char* kSpeedWords[10] = {"", "300", "", "2400", "4800", "9600", "", "2400", "4800", "9600"};
constexpr const char* kInterspeederWords[4] = {"", "75", "CTS", "EXT"};

void AddWord(std::string& line, const char* word) {
    if (*word == '\0') return;
    line += ' ';
    line += word;
}
}  // namespace

std::string OptionLine(const InstallAnswers& answers) {
    std::string line;
    AddWord(line, kDisplayModeWords[answers.displayMode]);
    if (answers.port >= 2 && answers.port <= 4) AddWord(line, ("COM" + std::to_string(answers.port)).c_str());
    AddWord(line, kSpeedWords[answers.speed]);
    AddWord(line, kInterspeederWords[answers.interspeeder]);
    if (answers.enterKey == 2) AddWord(line, "CRLF");  // ENTER sends "#"
    return line;
}
