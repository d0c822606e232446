/*
 * Edits one module count of the measurement shown through a text prompt. Both exported editors
 * share one helper and differ only in their caption and the header field they change. The helper
 * checks, in order, for a comparison module, a cancelled box, an entry that is not a number, and
 * the range. Only a new value marks the measurement changed and re-evaluates it.
 */
#include "app/files/count_editors.h"

#include <QLocale>

#include "measurement/measurement_state.h"
#include "platform/prompt_service.h"

namespace dravik {

namespace {

// The accepted range is inclusive on both ends, and 100 fits the one-byte count field, so the
// narrowing cast below never wraps.
constexpr int kMinCount = 1;
constexpr int kMaxCount = 100;

// `count` is a reference to the header field itself, so the stored value lands directly in the
// measurement record.
CountEdit EditCount(MeasurementState& s, PromptService& prompts, const TextCatalog& texts,
                    QStringView caption_id, std::uint8_t& count) {
  if (!s.VergleichsModulDefiniert()) return CountEdit::kNotAsked;
  MainWindowServices& ui = s.Services();
  QString value = QString::number(count);
  if (!InputQuery(prompts, texts, ui.GetTextOrDefault(caption_id),
                  ui.GetTextOrDefault(u"EnterNewValue"), value)) {
    return CountEdit::kCancelled;
  }
  bool ok = false;
  // Uses the default locale and ignores surrounding spaces, so " 4 " reads as 4, while "4.5" or ""
  // leaves ok false.
  const int entered = QLocale().toInt(value.trimmed(), &ok);
  if (!ok) {
    ui.MessageDlg(QStringLiteral("'%1' ").arg(value) + ui.GetTextOrDefault(u"NotAnInteger"),
                  MsgDlgType::Error, mbOK);
    return CountEdit::kRefused;
  }
  if (entered < kMinCount || entered > kMaxCount) {
    ui.MessageDlg(ui.GetTextOrDefault(u"ValNotValid"), MsgDlgType::Error, mbOK);
    return CountEdit::kRefused;
  }
  // OK on the count shown is no change, as on the other header values.
  if (entered == count) return CountEdit::kStored;
  count = static_cast<std::uint8_t>(entered);
  s.DataModified = true;
  // Re-evaluation follows the store so results depend on the new count; the caller still redraws.
  s.Berechne(false);
  return CountEdit::kStored;
}

}  // namespace

CountEdit Lbl_AnzReiheDblClick(MeasurementState& state, PromptService& prompts,
                               const TextCatalog& texts) {
  return EditCount(state, prompts, texts, u"NeuAnzSerWert", state.MessDaten02.ModsSer);
}

CountEdit Lbl_AnzParaDblClick(MeasurementState& state, PromptService& prompts,
                              const TextCatalog& texts) {
  return EditCount(state, prompts, texts, u"NeuAnzParWert", state.MessDaten02.ModsPar);
}

}  // namespace dravik
