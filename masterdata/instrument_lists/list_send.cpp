/*
 * Puts a counting wrapper around the main window services for the time of one send, so that a
 * failure is reported at most once. SendListReported swaps the wrapper in with SetServices, runs
 * the callback, puts the original services back and, unless the result is TransferResult::Done,
 * shows its own error only when no message box came up during the send.
 */
#include "masterdata/instrument_lists/list_send.h"

#include <QString>

#include "measurement/measurement_state.h"
#include "measurement/transfer_result.h"

namespace dravik {

namespace {
// Passes everything on and counts the message boxes shown.
class CountingServices final : public MainWindowServices {
 public:
  // Every call goes on to `inner`; only MessageDlg also adds to `shown`.
  explicit CountingServices(MainWindowServices& inner) : inner_(inner) {}
  QString WindowText(QStringView window, QStringView id) const override {
    return inner_.WindowText(window, id);
  }
  int MessageDlg(const QString& text, MsgDlgType type, unsigned buttons) override {
    ++shown;
    return inner_.MessageDlg(text, type, buttons);
  }
  void NewSmartMessage(const QString& msg) override { inner_.NewSmartMessage(msg); }
  void SetStatusText(int panel, const QString& text) override { inner_.SetStatusText(panel, text); }
  void SetRemarkText(const QString& text) override { inner_.SetRemarkText(text); }
  void SetFileLabels(const QString& file_name) override { inner_.SetFileLabels(file_name); }
  void KorrektButtons() override { inner_.KorrektButtons(); }
  void SetDisplay() override { inner_.SetDisplay(); }
  void ClearNennDatenDisplay() override { inner_.ClearNennDatenDisplay(); }
  void DispConnectState() override { inner_.DispConnectState(); }

  int shown = 0;

 private:
  MainWindowServices& inner_;
};
}  // namespace

bool SendListReported(MeasurementState& state, QStringView list_id,
                      const std::function<std::uint8_t()>& send) {
  MainWindowServices& ui = state.Services();
  CountingServices counting(ui);
  state.SetServices(&counting);
  const std::uint8_t result = send();
  // Restored before any message here, and before `counting` leaves scope, so state never keeps a
  // pointer to it.
  state.SetServices(&ui);
  if (result == TransferResult::Done) return true;
  // Example: result 3 with no box shown gives the failure text, the list's name and "(", the code
  // text, " 3)".
  if (counting.shown == 0) {
    ui.MessageDlg(ui.GetTextOrDefault(u"ListSendFailed") + ui.GetTextOrDefault(list_id) +
                      QStringLiteral(" (") + ui.GetTextOrDefault(u"TransferCode") +
                      QStringLiteral(" ") + QString::number(result) + QStringLiteral(")"),
                  MsgDlgType::Error, mbOK);
  }
  return false;
}

}  // namespace dravik
