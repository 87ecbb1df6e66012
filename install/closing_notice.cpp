#include "install/closing_notice.h"

#include "install/text_screen.h"

namespace {
constexpr size_t kInside = 77;

struct NoticeLine {
    const char* text;
    bool high;
};
// Empty lines between the lines of text; the two that say where to send a
// contribution stand out.
constexpr NoticeLine kNotice[] = {
    {"", false}, {"Blijft u Zandloop gebruiken, dan stelt het Zandloop-team een", false},
    {"", false}, {"vrijwillige bijdrage aan het project zeer op prijs.", false},
    {"", false}, {"Stuur uw bijdrage (een foutmelding, een verbetering, een pagina)", true},
    {"", false}, {"naar het Zandloop-project, daar waar u dit programma vond.", true},
    {"", false}, {"Elke bijdrage, groot of klein, brengt het programma verder.", false},
    {"", false}, {"Alvast hartelijk dank!", false},
    {"", false},
};
}  // namespace

std::string BoxLine(std::string_view text) {
    text                = text.substr(0, kInside);
    const size_t around = kInside - text.size();
    const size_t left   = around / 2;
    return "\xB3" + std::string(left, ' ') + std::string(text) + std::string(around - left, ' ') + "\xB3";
}

void ShowClosingNotice() {
    ScreenLine("\xDA" + std::string(kInside, '\xC4') + "\xBF");
    for (const NoticeLine& line : kNotice) {
        const std::string framed = BoxLine(line.text);
        if (!line.high) {
            ScreenLine(framed);
            continue;
        }
        ScreenHigh(true);
        ScreenText(framed);
        ScreenHigh(false);
        ScreenLine("");
    }
    ScreenLine("\xC0" + std::string(kInside, '\xC4') + "\xD9");
}
