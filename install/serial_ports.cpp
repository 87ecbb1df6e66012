#include "install/serial_ports.h"

#include "install/text_screen.h"
#include "platform/bios.h"
#include "platform/memory.h"

namespace {
constexpr uint8_t kSerialStatus   = 0x03;  // INT 14h AH=03h: AH line status, AL modem status
constexpr uint8_t kModemStatusCts = 0x10;
}  // namespace

int ReportedSerialPorts(uint16_t equipmentWord) { return equipmentWord >> 9 & 0x07; }

std::string PortList(const uint16_t table[4], int reported) {
    std::string list;
    int written = 0;
    for (int port = 1; port <= 4; ++port) {
        if (table[port - 1] == 0) continue;
        ++written;
        if (written > 1) list += written == reported ? " en " : ", ";
        list += "COM" + std::to_string(port) + ":";
    }
    return list;
}

int ClearToSendOf(int port) {
    Registers r;
    r.ax = MakeWord(kSerialStatus, 0);
    r.dx = static_cast<uint16_t>(port - 1);
    CallBios(kBiosSerial, r);
    return (LowByte(r.ax) & kModemStatusCts) ? 1 : 0;
}

void ShowSerialPortsFound() {
    const int n = ReportedSerialPorts(BiosEquipmentWord());
    ScreenText("Volgens DOS heeft u " + std::to_string(n) + " serie\x89le kaart");
    if (n != 1) ScreenText("en");
    ScreenText(" in uw computer");
    if (n >= 1) {
        ScreenLine(",");
        uint16_t table[4];
        for (int i = 0; i < 4; ++i)
            table[i] = PeekWord(kBiosDataSegment, static_cast<uint16_t>(kBdaComTable + 2 * i));
        ScreenLine("namelijk " + PortList(table, n));
        ScreenLine("");
    } else {
        ScreenLine(".");
        ScreenLine("");
        ScreenLine("Om Zandloop te kunnen gebruiken is een serie\x89le kaart noodzakelijk.");
        ScreenLine("Heeft u wel een serie\x89le kaart, zorg er dan voor dat DOS hem herkent.");
        ScreenLine("");
        ScreenLine("");
    }
}
