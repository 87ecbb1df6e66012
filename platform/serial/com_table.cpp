#include "platform/serial/com_table.h"

#include "platform/memory.h"
#include "platform/serial/uart.h"

ComTable DefaultComTable(const ComPorts& ports) {
    ComTable table{};
    for (int i = 0; i < kComPortCount; ++i) table[i] = ports[i].empty() ? 0 : kComPortBase[i];
    return table;
}

void StoreComTable(const ComTable& table) {
    uint16_t count = 0;
    for (int i = 0; i < kComPortCount; ++i) {
        PokeWord(kBiosDataSegment, static_cast<uint16_t>(kBdaComTable + 2 * i), table[i]);
        if (table[i] != 0) ++count;
    }
    const uint16_t equipment = PeekWord(kBiosDataSegment, kBdaEquipment);
    PokeWord(kBiosDataSegment, kBdaEquipment, static_cast<uint16_t>((equipment & ~0x0E00) | count << 9));
}

ComTable LoadComTable() {
    ComTable table{};
    for (int i = 0; i < kComPortCount; ++i)
        table[i] = PeekWord(kBiosDataSegment, static_cast<uint16_t>(kBdaComTable + 2 * i));
    return table;
}
