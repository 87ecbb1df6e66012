// The serial ports of the stand-in PC: a UART for each port that the
// machine profile backs with an endpoint, the BIOS COM address table (kept
// between runs in the runtime directory) and the BIOS serial service.
#include "platform/serial/serial_ports.h"

#include <cstdio>

#include "platform/bios.h"
#include "platform/host/host.h"
#include "platform/machine_profile_internal.h"
#include "platform/serial.h"
#include "platform/serial/bios_serial.h"
#include "platform/serial/com_table.h"
#include "platform/serial/com_table_file.h"
#include "platform/serial/uart.h"

namespace {

struct SerialPorts {
    bool started = false;
    SerialEndpoint endpoints[kComPortCount];
    ComPorts ports;            // the profile value behind each port that has an endpoint
    std::string tableFile;     // empty: the table is not kept
    std::string tableProblem;  // why not, when the profile asked for it
    ComTable tableAtStart{};
};
SerialPorts serialPorts;

}  // namespace

void StartSerialPortsFor(const MachineProfile& profile) {
    SerialPortsStop();
    for (int i = 0; i < kComPortCount; ++i) {
        serialPorts.ports[i].clear();
        serialPorts.endpoints[i]   = SerialEndpoint{};
        const std::string& backing = profile.com[i];
        if (backing.empty()) continue;
        UartAttach(i, profile.paceReceive);
        SerialEndpoint endpoint;
        std::string error;
        if (!HostOpenLine(i, backing, &endpoint, &error)) {
            std::fprintf(stderr, "COM%d: %s\n", i + 1, error.c_str());
            UartDetach(i);
            continue;
        }
        UartConnect(i, endpoint);
        serialPorts.endpoints[i] = endpoint;
        serialPorts.ports[i]     = backing;
    }

    ComTable table = DefaultComTable(serialPorts.ports);
    std::string error;
    // No runtime directory (a machine built in code, or one refused as unsafe, which
    // was reported then): the table is simply not kept.
    serialPorts.tableFile =
        profile.runtimeDirectory.empty() ? std::string() : ComTableFilePath(profile.runtimeDirectory, &error);
    serialPorts.tableProblem = RuntimeDirectoryProblem();
    if (serialPorts.tableFile.empty()) {
        if (!profile.runtimeDirectory.empty()) {
            std::fprintf(stderr, "COM port table not kept between runs: %s\n", error.c_str());
            serialPorts.tableProblem = error;
        }
    } else if (!ReadComTableFile(serialPorts.tableFile, serialPorts.ports, &table)) {
        std::string problem;
        if (!WriteComTableFile(serialPorts.tableFile, serialPorts.ports, table, &problem))
            std::fprintf(stderr, "COM port table not kept between runs: %s\n", problem.c_str());
    }
    StoreComTable(table);
    serialPorts.tableAtStart = table;
    InstallBiosService(kBiosSerial, BiosSerialService);
    serialPorts.started = true;
}

void SerialPortsStart() { StartSerialPortsFor(Profile()); }

bool KeepComTableNow(std::string* error) {
    const ComTable table = LoadComTable();
    if (table == serialPorts.tableAtStart) return true;
    if (serialPorts.tableFile.empty()) {
        *error = serialPorts.tableProblem.empty() ? "the COM port table is not kept on this machine"
                                                  : serialPorts.tableProblem;
    } else if (WriteComTableFile(serialPorts.tableFile, serialPorts.ports, table, error)) {
        serialPorts.tableAtStart = table;
        return true;
    }
    StoreComTable(serialPorts.tableAtStart);  // what the next program finds is what stands here
    return false;
}

void SerialPortsStop() {
    if (!serialPorts.started) return;
    serialPorts.started = false;
    // Only a changed table is written: a program that left it alone must not undo
    // what another one changed meanwhile.
    const ComTable table = LoadComTable();
    std::string problem;
    if (!serialPorts.tableFile.empty() && table != serialPorts.tableAtStart &&
        !WriteComTableFile(serialPorts.tableFile, serialPorts.ports, table, &problem))
        std::fprintf(stderr, "the changed COM port table is not kept: %s\n", problem.c_str());
    for (int i = 0; i < kComPortCount; ++i) UartBeginStop(i);
    for (int i = 0; i < kComPortCount; ++i) {
        SerialEndpoint& endpoint = serialPorts.endpoints[i];
        if (endpoint.stop) endpoint.stop(endpoint.context);
        endpoint = SerialEndpoint{};
        UartDetach(i);
    }
}
