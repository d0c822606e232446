#include "measurement/measurement_state.h"

// The curve evaluation arrives with the model; until then a read curve stays unevaluated.
namespace dravik {

void MeasurementState::Berechne(bool) {}
void MeasurementState::CalcNOCT() {}
void MeasurementState::CalcNennKurve() {}
void MeasurementState::DatenKorrektur() {}

}  // namespace dravik
