#pragma once

namespace dravik {

class MeasurementState;
class PromptService;
class TextCatalog;

// What a count editor did.
enum class CountEdit {
  kNotAsked,   // no comparison module: the count means nothing
  kStored,     // a whole number 1..100 was stored
  kCancelled,  // the box was cancelled: nothing changed
  kRefused,    // out of range or no whole number: refused with a message, nothing changed
};

// The editors of the numbers of modules in series and in parallel. Each does nothing unless the
// measurement has a comparison module; it asks for a whole number 1..100 (preset: the count),
// stores it, marks the measurement changed and re-evaluates it. A value out of range is
// refused with "ValNotValid"; an entry that is no whole number with its own message. After
// kStored the caller redraws the diagram and the display.
CountEdit Lbl_AnzReiheDblClick(MeasurementState& state, PromptService& prompts,
                               const TextCatalog& texts);
CountEdit Lbl_AnzParaDblClick(MeasurementState& state, PromptService& prompts,
                              const TextCatalog& texts);

}  // namespace dravik
