#pragma once

#include <QStringView>
#include <cstdint>
#include <functional>

namespace dravik {

class MeasurementState;

// Sends a list to the instrument through `send` (a link operation returning its
// TransferResult). A failure is told once: with the list's name (an id of the main window's
// table) and the code, unless the link has shown a message of its own. True when sent.
bool SendListReported(MeasurementState& state, QStringView list_id,
                      const std::function<std::uint8_t()>& send);

}  // namespace dravik
