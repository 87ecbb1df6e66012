// The room in a program's receive ring, for the stand-in PC's unpaced lines.
//
// On the real PC a line ran at its speed, and a driver's ring of a few KB held
// seconds of it. A line that is not paced ([serial] pace = off) brings the
// host's bytes as fast as the program takes them: so that none is lost it must
// know when the ring is full. A driver names a procedure that says how many
// more bytes its interrupt handler can keep; while that says none (or the
// receive buffer register still holds a byte the handler has not read), the
// UART takes nothing from its endpoint, and what the host sends waits in the
// socket, the pty or the device. A paced line brings its bytes at the line's
// speed whatever the ring holds, as the real one did.
#pragma once
#include <cstdint>

using ReceiveRoomProbe = uint32_t (*)();

// For the UART at uartBase (3F8h, 2F8h, 3E8h, 2E8h); null when the port closes.
// Nothing when no UART sits there.
void SetReceiveRoom(uint16_t uartBase, ReceiveRoomProbe room);
