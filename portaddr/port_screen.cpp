#include "portaddr/port_screen.h"

#include <string>

#include "platform/console.h"
#include "platform/memory.h"
#include "portaddr/port_table.h"

namespace {

// PC text colours.
constexpr uint8_t kBlue = 1, kGreen = 2, kCyan = 3, kBrown = 6, kLightGrey = 7, kLightCyan = 11, kYellow = 14,
                  kWhite = 15, kBlack = 0;

struct Pen {
    bool colourAdapter;
    uint8_t background;
};

void Colour(const Pen& pen, uint8_t foreground) { ConsoleSetColours(foreground, pen.background); }

void WriteAt(int column, int row, std::string_view cp437) {
    ConsoleGotoXY(column, row);
    ConsoleWrite(cp437);
}

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

}  // namespace

void ShowPortTable() {
    const bool colourAdapter = PeekWord(kBiosDataSegment, kBdaCrtcBase) == 0x3D4;
    if (colourAdapter) {
        ConsoleSetColours(kBlue, kBlack);
        for (int row = 8; row <= 16; ++row) {
            WriteAt(23, row, "\xDE");
            WriteAt(56, row, "\xDD");
        }
    }
    const Pen pen{colourAdapter, colourAdapter ? kBlue : kBlack};
    Colour(pen, kYellow);
    WriteAt(24, 8, "\xC9" + Repeat('\xCD', 30) + "\xBB");
    WriteAt(24, 9, "\xBA    ");
    Colour(pen, kGreen);
    ConsoleWrite("Zandloop 3.00");
    Colour(pen, kWhite);
    ConsoleWrite("  LIJNADR");
    Colour(pen, kYellow);
    ConsoleWrite("    \xBA");
    WriteAt(24, 10, "\xBA  ");
    Colour(pen, kBrown);
    ConsoleWrite("COMpoort adres installatie");
    Colour(pen, kYellow);
    ConsoleWrite("  \xBA");
    WriteAt(24, 11, "\xC7" + Repeat('\xC4', 30) + "\xB6");
    for (int port = 1; port <= 4; ++port) {
        WriteAt(24, 11 + port, "\xBA ");
        Colour(pen, kCyan);
        ConsoleWrite("COM" + std::to_string(port));
        Colour(pen, kYellow);
        ConsoleWrite(Repeat(' ', 25) + "\xBA");
    }
    WriteAt(24, 16, "\xC8" + Repeat('\xCD', 30) + "\xBC");
    Colour(pen, kLightCyan);
    for (int port = 1; port <= 4; ++port) {
        const uint16_t address = ReadPortAddress(port);
        if (address != 0)
            WriteAt(31, 11 + port,
                    "Adres " + HexWord(address) + "h interrupt " + std::to_string(PortIrq(address)));
        else WriteAt(31, 11 + port, "Niet ingesteld");
    }
    ConsoleResetColours();
    ConsoleGotoXY(1, 23);
}

void ShowUsage() {
    struct Line {
        const char* command;      // high intensity
        const char* explanation;  // low intensity
    };
    static const Line lines[] = {
        {"", ""},
        {"LIJNADR", " --- vrije Zandloop-uitgave, geschreven door het Zandloop-team"},
        {"", ""},
        {"Stel basisadres van COMpoorten in:", ""},
        {"", ""},
        {"LIJNADR <COMnr> <ADRES>", " Stel poort <COMnr> in op adres <ADRES>"},
        {"LIJNADR <COMnr>", "         Stel poort <COMnr> niet in"},
        {"LIJNADR", "                 Geef instellingen weer"},
    };
    for (const Line& line : lines) {
        ConsoleSetColours(kWhite, kBlack);
        ConsoleWrite(line.command);
        ConsoleSetColours(kLightGrey, kBlack);
        ConsoleWrite(line.explanation);
        ConsoleWriteLine("");
    }
    ConsoleResetColours();
}
