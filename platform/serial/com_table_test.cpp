#include "platform/serial/com_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/host/host.h"
#include "platform/machine_test_support.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/serial.h"
#include "platform/serial/com_table_file.h"
#include "platform/serial/serial_ports.h"

namespace {

class ComTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetConventionalMemory();
        scratch = NewScratchDirectory("zl-comtable");
        runtime = scratch + "/runtime";
    }
    void TearDown() override {
        SerialPortsStop();
        std::filesystem::remove_all(scratch);
    }
    MachineProfile ProfileWith(const char* com1, const char* com2, const char* com3, const char* com4) {
        MachineProfile profile;
        profile.com[0]           = com1;
        profile.com[1]           = com2;
        profile.com[2]           = com3;
        profile.com[3]           = com4;
        profile.runtimeDirectory = runtime;
        return profile;
    }
    static uint16_t Entry(int index) {
        return PeekWord(kBiosDataSegment, static_cast<uint16_t>(kBdaComTable + 2 * index));
    }
    static int EquipmentSerialCount() { return (PeekWord(kBiosDataSegment, kBdaEquipment) >> 9) & 7; }
    std::string scratch, runtime;
};

TEST_F(ComTableTest, EachPortWithAnEndpointKeepsItsOwnSlot) {
    EXPECT_EQ(DefaultComTable({"modem", "", "pty", ""}), (ComTable{0x3F8, 0, 0x3E8, 0}));
    EXPECT_EQ(DefaultComTable({"", "", "", "demo"}), (ComTable{0, 0, 0, 0x2E8}));
    EXPECT_EQ(DefaultComTable({"a", "b", "c", "d"}), (ComTable{0x3F8, 0x2F8, 0x3E8, 0x2E8}));
}

TEST_F(ComTableTest, TheEquipmentWordCountsTheTableEntries) {
    PokeWord(kBiosDataSegment, kBdaEquipment, 0xF1FF);  // every other bit set
    StoreComTable({0x3F8, 0, 0x3E8, 0});
    EXPECT_EQ(EquipmentSerialCount(), 2);
    EXPECT_EQ(PeekWord(kBiosDataSegment, kBdaEquipment) & ~0x0E00, 0xF1FF);
    StoreComTable({0, 0, 0, 0});
    EXPECT_EQ(EquipmentSerialCount(), 0);
    StoreComTable({1, 2, 3, 0xFFFF});
    EXPECT_EQ(EquipmentSerialCount(), 4);
    EXPECT_EQ(LoadComTable(), (ComTable{1, 2, 3, 0xFFFF}));
}

TEST_F(ComTableTest, TheFileHoldsTheTableForTheSamePortsOnly) {
    std::string error;
    const std::string path = ComTableFilePath(runtime, &error);
    ASSERT_FALSE(path.empty()) << error;
    const ComPorts ports{"modem", "", "serial:/dev/ttyS0", ""};
    ASSERT_TRUE(WriteComTableFile(path, ports, {0x2F8, 0, 0x3E8, 0xFFFF}, &error)) << error;
    ComTable table{};
    ASSERT_TRUE(ReadComTableFile(path, ports, &table));
    EXPECT_EQ(table, (ComTable{0x2F8, 0, 0x3E8, 0xFFFF}));
    EXPECT_FALSE(ReadComTableFile(path, {"modem", "", "serial:/dev/ttyS1", ""}, &table));
    EXPECT_FALSE(ReadComTableFile(path, {"modem", "", "", ""}, &table));
}

TEST_F(ComTableTest, AMalformedFileIsNotUsed) {
    std::string error;
    const std::string path = ComTableFilePath(runtime, &error);
    ASSERT_FALSE(path.empty()) << error;
    const ComPorts ports{"pty", "", "", ""};
    const char* bodies[] = {
        "",
        "port1=pty\nport2=\nport3=\nport4=\ncom1=03F8\ncom2=0000\ncom3=0000\n",            // com4 missing
        "port1=pty\nport2=\nport3=\nport4=\ncom1=3F8h\ncom2=0\ncom3=0\ncom4=0\n",          // not hex
        "port1=pty\nport2=\nport3=\nport4=\ncom1=103F8\ncom2=0\ncom3=0\ncom4=0\n",         // too long
        "port1=pty\nport2=\nport3=\nport4=\ncom1=03F8\ncom1=0\ncom2=0\ncom3=0\ncom4=0\n",  // twice
        "port1=pty\nport2=\nport3=\nport4=\ncom5=03F8\ncom2=0\ncom3=0\ncom4=0\n",
        "port1=pty\nport2=\nport3=\nport4=\ncom1 03F8\ncom2=0\ncom3=0\ncom4=0\n",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        std::ofstream(path, std::ios::trunc) << body;
        ComTable table{};
        EXPECT_FALSE(ReadComTableFile(path, ports, &table));
    }
    // A good table behind a long comment line: far more than the file ever holds.
    std::ofstream(path, std::ios::trunc)
        << "#" << std::string(20000, '-') << "\nport1=pty\nport2=\nport3=\nport4=\n"
        << "com1=02f8\ncom2=0\ncom3=0\ncom4=0\n";
    ComTable ignored{};
    EXPECT_FALSE(ReadComTableFile(path, ports, &ignored));
    std::ofstream(path, std::ios::trunc) << "# kept\nport1=pty\nport2=\nport3=\nport4=\n"
                                            "com1=02f8\ncom2=0\ncom3=0\ncom4=0\n";
    ComTable table{};
    EXPECT_TRUE(ReadComTableFile(path, ports, &table));
    EXPECT_EQ(table, (ComTable{0x2F8, 0, 0, 0}));
}

TEST_F(ComTableTest, ARuntimeDirectoryOthersCanWriteIsNotUsed) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::create_directory(runtime));
    fs::permissions(runtime, fs::perms::all);
    std::string error;
    EXPECT_EQ(ComTableFilePath(runtime, &error), "");
    EXPECT_NE(error.find("writable by others"), std::string::npos);
    const std::string link = scratch + "/link";
    fs::permissions(runtime, fs::perms::owner_all);
    std::filesystem::create_directory_symlink(runtime, link);
    EXPECT_EQ(ComTableFilePath(link, &error), "");
}

TEST_F(ComTableTest, AChangedTableLastsUntilTheProfileChanges) {
    const MachineProfile profile = ProfileWith("pty", "", "pty", "");
    StartSerialPortsFor(profile);
    EXPECT_EQ(LoadComTable(), (ComTable{0x3F8, 0, 0x3E8, 0}));
    EXPECT_EQ(EquipmentSerialCount(), 2);
    EXPECT_EQ(PortIn(0x3FA), 0x01);  // UARTs behind COM1 and COM3, none behind COM2
    EXPECT_EQ(PortIn(0x3EA), 0x01);
    EXPECT_EQ(PortIn(0x2FA), 0xFF);

    // A separate program run (the port-address tool) moves COM1 and makes COM2 known.
    PokeWord(kBiosDataSegment, 0, 0x2E8);
    PokeWord(kBiosDataSegment, 2, 0x2F8);
    SerialPortsStop();
    ResetConventionalMemory();

    StartSerialPortsFor(profile);
    EXPECT_EQ(LoadComTable(), (ComTable{0x2E8, 0x2F8, 0x3E8, 0}));
    EXPECT_EQ(EquipmentSerialCount(), 3);
    SerialPortsStop();
    ResetConventionalMemory();

    StartSerialPortsFor(ProfileWith("pty", "", "", ""));
    EXPECT_EQ(LoadComTable(), (ComTable{0x3F8, 0, 0, 0}));
    SerialPortsStop();
    ResetConventionalMemory();

    // Back to the first profile: its change was forgotten with the profile change.
    StartSerialPortsFor(profile);
    EXPECT_EQ(LoadComTable(), (ComTable{0x3F8, 0, 0x3E8, 0}));
}

TEST_F(ComTableTest, APortThatCannotBeMadeIsAbsent) {
    StartSerialPortsFor(ProfileWith("pty", "teletype", "serial:/nonexistent/tty", ""));
    EXPECT_EQ(LoadComTable(), (ComTable{0x3F8, 0, 0, 0}));
    EXPECT_EQ(PortIn(0x2FA), 0xFF);
    EXPECT_EQ(PortIn(0x3EA), 0xFF);
}

TEST(SerialEndpointNames, BadValuesAreRefusedWithTheChoices) {
    for (const char* value : {"", "modem2", "tcp", "serial:", "Pty", "com1"}) {
        SerialEndpoint endpoint;
        std::string error;
        EXPECT_FALSE(HostOpenLine(0, value, &endpoint, &error)) << value;
        EXPECT_NE(error.find("tcp:HOST:PORT"), std::string::npos) << error;
    }
}

}  // namespace
