#pragma once

#include <cstdint>

namespace dravik {

// The result byte of every instrument operation; the same code means the same kind of
// outcome everywhere. Callers turn it into their own messages.
namespace TransferResult {
inline constexpr std::uint8_t Done = 0;
// Ended before its exchange, or after a failure that is none of the others (also: a reply
// that announces more points than a curve holds).
inline constexpr std::uint8_t NotDone = 1;
inline constexpr std::uint8_t TimeOut = 3;
// Start reply not "MR;", point count outside 50..250, or another file name echoed.
inline constexpr std::uint8_t UnexpectedReply = 4;
// All fetch attempts failed, or the CRC complement is wrong.
inline constexpr std::uint8_t AttemptsUsedUp = 5;
// The CRC is wrong, or a curve frame cannot be taken apart.
inline constexpr std::uint8_t CrcWrong = 6;
inline constexpr std::uint8_t ReceiveFailed = 7;
inline constexpr std::uint8_t SendFailed = 9;
// A settings record whose serial number names no known model.
inline constexpr std::uint8_t UnknownDevice = 99;
// Added to the start's code when the start of a measurement failed (MachMessung4).
inline constexpr std::uint8_t StartFailedOffset = 16;
}  // namespace TransferResult

}  // namespace dravik
