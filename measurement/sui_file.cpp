#include "measurement/measurement_state.h"

namespace dravik {

bool MeasurementState::SaveToFile(QString&, int) { return false; }
bool MeasurementState::LoadFromFile(const QString&, bool, bool) { return false; }

}  // namespace dravik
