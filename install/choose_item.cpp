#include "install/choose_item.h"

#include <string>

#include "install/text_screen.h"
#include "platform/dos.h"

namespace {
constexpr unsigned char kEscape = 27;
}

int ChooseItem(std::string_view title, std::string_view items) {
    ScreenLine("");
    ScreenLine("");
    ScreenHighLine(title);
    ScreenLine("");
    int count = 0;
    for (;;) {
        const size_t dollar = items.find('$');
        ScreenLine(std::to_string(++count) + ". " + std::string(items.substr(0, dollar)));
        if (dollar == std::string_view::npos) break;
        items.remove_prefix(dollar + 1);
    }
    ScreenLine("");
    ScreenHigh(true);
    ScreenText("Uw keuze: ");
    ScreenHigh(false);
    for (;;) {
        const unsigned char key = ScreenReadKey();
        if (key == kEscape) {
            ScreenClear();
            ExitProgram(0);
        }
        const int choice = key - 48;
        if (choice >= 1 && choice <= count) return choice;
    }
}
