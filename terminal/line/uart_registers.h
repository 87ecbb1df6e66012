// The 8250 UART registers and the master 8259 as the serial driver uses them.
#pragma once
#include <cstdint>

// Register offsets from the UART's base address.
constexpr uint16_t kUartData            = 0;  // RBR on read, THR on write
constexpr uint16_t kUartInterruptEnable = 1;  // IER
constexpr uint16_t kUartInterruptId     = 2;  // IIR
constexpr uint16_t kUartLineControl     = 3;  // LCR
constexpr uint16_t kUartModemControl    = 4;  // MCR
constexpr uint16_t kUartLineStatus      = 5;  // LSR
constexpr uint16_t kUartModemStatus     = 6;  // MSR

constexpr uint8_t kIerReceivedData     = 0x01;  // interrupt on received data only
constexpr uint8_t kIirUnusedBits       = 0xF8;  // always 0 on a UART; a floating bus reads 1s
constexpr uint8_t kLcrBreak            = 0x40;  // holds the transmit line at space
constexpr uint8_t kLcrDivisorLatch     = 0x80;
constexpr uint8_t kMcrDtr              = 0x01;
constexpr uint8_t kMcrRts              = 0x02;
constexpr uint8_t kMcrOut2             = 0x08;  // gates the UART's interrupt onto the bus
constexpr uint8_t kLsrTransmitterEmpty = 0x20;  // THR empty
constexpr uint8_t kMsrClearToSend      = 0x10;

constexpr uint16_t kPicCommand       = 0x20;
constexpr uint16_t kPicMask          = 0x21;
constexpr uint8_t kPicEndOfInterrupt = 0x20;  // non-specific EOI
