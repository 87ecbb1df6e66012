#include "portaddr/port_table.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/memory.h"

namespace {

class PortTable : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetConventionalMemory();
        const uint16_t standard[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
        for (int port = 1; port <= 4; ++port) WritePortAddress(port, standard[port - 1]);
    }
    // Runs StorePortAddress and returns what it wrote on the console.
    std::string Store(std::string_view com, std::optional<std::string_view> address, StoreResult expected) {
        ::testing::internal::CaptureStdout();
        const StoreResult result = StorePortAddress(com, address ? &*address : nullptr);
        std::string written      = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, expected);
        return written;
    }
};

TEST_F(PortTable, OneParameterHidesThePort) {
    EXPECT_EQ(Store("2", std::nullopt, StoreResult::kStored),
              "Poort 2 ingesteld op adres 0000h interrupt 3\n");
    EXPECT_EQ(ReadPortAddress(2), 0);
}

struct AddressCase {
    const char* address;
    uint16_t stored;
    int irq;
};

TEST_F(PortTable, AcceptedAddresses) {
    const AddressCase cases[] = {
        {"2e8", 0x02E8, 3}, {"02f8", 0x02F8, 3},
        {"3E8", 0x03E8, 4}, {"FFFF", 0xFFFF, 3},  // FFFFh AND 0700h is 0700h, not 0300h
        {"3FF", 0x03FF, 4},
    };
    for (const AddressCase& c : cases) {
        const std::string expected =
            "Poort 4 ingesteld op adres " + HexWord(c.stored) + "h interrupt " + std::to_string(c.irq) + "\n";
        EXPECT_EQ(Store("4", std::string_view(c.address), StoreResult::kStored), expected) << c.address;
        EXPECT_EQ(ReadPortAddress(4), c.stored) << c.address;
    }
}

TEST_F(PortTable, RefusedParametersChangeNothing) {
    struct Refusal {
        const char* com;
        const char* address;  // null: one parameter
        StoreResult result;
        const char* message;
    };
    const Refusal cases[] = {
        {"5", nullptr, StoreResult::kBadComNumber, "Fout in COMpoort nummer (1..4).\n"},
        {"0", nullptr, StoreResult::kBadComNumber, "Fout in COMpoort nummer (1..4).\n"},
        {"257", nullptr, StoreResult::kBadComNumber, "Fout in COMpoort nummer (1..4).\n"},
        {"X", nullptr, StoreResult::kBadComNumber, "Fout in COMpoort nummer (1..4).\n"},
        {"1", "12345", StoreResult::kBadAddress, "Fout in het adres.\n"},
        {"1", "3F8h", StoreResult::kBadAddress, "Fout in het adres.\n"},
    };
    for (const Refusal& c : cases) {
        const std::optional<std::string_view> address =
            c.address ? std::optional<std::string_view>(c.address) : std::nullopt;
        EXPECT_EQ(Store(c.com, address, c.result), c.message) << c.com;
        EXPECT_EQ(ReadPortAddress(1), 0x3F8);
        EXPECT_EQ(ReadPortAddress(2), 0x2F8);
        EXPECT_EQ(ReadPortAddress(3), 0x3E8);
        EXPECT_EQ(ReadPortAddress(4), 0x2E8);
    }
}

TEST(PortIrq, FollowsTheAddressBits) {
    EXPECT_EQ(PortIrq(0x3F8), 4);
    EXPECT_EQ(PortIrq(0x3E8), 4);
    EXPECT_EQ(PortIrq(0x2F8), 3);
    EXPECT_EQ(PortIrq(0x2E8), 3);
    EXPECT_EQ(PortIrq(0), 3);
}

}  // namespace
