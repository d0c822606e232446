#pragma once

namespace dravik {

class MeasurementState;
class PromptService;
class TextCatalog;

// The editors of the numbers of modules in series and in parallel. Each does nothing unless the
// measurement has a comparison module; it asks for a whole number 1..100 (preset: the count),
// stores it, marks the measurement changed and re-evaluates it. A value out of range is
// refused with "ValNotValid"; an entry that is no whole number with its own message. True when
// a value was stored: the caller redraws the diagram and the display.
bool Lbl_AnzReiheDblClick(MeasurementState& state, PromptService& prompts,
                          const TextCatalog& texts);
bool Lbl_AnzParaDblClick(MeasurementState& state, PromptService& prompts, const TextCatalog& texts);

}  // namespace dravik
