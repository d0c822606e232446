/*
 * Implements the main window's services by passing each call on to a widget or a callback that the
 * main window supplies. Texts go through the catalogue and message boxes through the prompt
 * service. Status texts go to the status bar and balloons to the balloon box, and each is skipped
 * while its pointer is null. Display updates run through the hooks, where an empty function turns
 * the call into nothing. The button and connection states are asked of their sources on every
 * call.
 */
#include "platform/gui/gui_main_window_services.h"

#include <QAction>

#include "platform/gui/balloon_box.h"
#include "platform/gui/status_bar.h"
#include "platform/port_name.h"
#include "platform/prompt_service.h"
#include "platform/text_catalog.h"

namespace dravik {

GuiMainWindowServices::GuiMainWindowServices(TextCatalog& texts, PromptService& prompts,
                                             MainStatusBar* status_bar, BalloonBox* balloons)
    : texts_(texts), prompts_(prompts), status_bar_(status_bar), balloons_(balloons) {
  // Runs after the members are set, so a status bar given here gets its first texts at once;
  // without one, SetStatusText drops them.
  ShowStatusDesignTexts();
}

void GuiMainWindowServices::SetStatusBar(MainStatusBar* status_bar) {
  status_bar_ = status_bar;
  ShowStatusDesignTexts();
}

void GuiMainWindowServices::ShowStatusDesignTexts() {
  SetStatusText(1, texts_.GetTextOrDefault(u"Status1Panel1"));
  SetStatusText(2, texts_.GetTextOrDefault(u"NotConnected"));
}

QString GuiMainWindowServices::WindowText(QStringView window, QStringView id) const {
  return texts_.WindowText(window, id);
}

int GuiMainWindowServices::MessageDlg(const QString& text, MsgDlgType type, unsigned buttons) {
  return dravik::MessageDlg(prompts_, texts_, text, type, buttons);
}

void GuiMainWindowServices::NewSmartMessage(const QString& msg) {
  if (balloons_ != nullptr) balloons_->AddMessage(msg);
}

void GuiMainWindowServices::SetStatusText(int panel, const QString& text) {
  if (status_bar_ != nullptr) status_bar_->SetPanelText(panel, text);
}

void GuiMainWindowServices::SetRemarkText(const QString& text) {
  if (hooks_.remark) hooks_.remark(text);
}

void GuiMainWindowServices::SetFileLabels(const QString& file_name) {
  if (hooks_.file_labels) hooks_.file_labels(file_name);
}

void GuiMainWindowServices::SetDisplay() {
  if (hooks_.set_display) hooks_.set_display();
}

void GuiMainWindowServices::ClearNennDatenDisplay() {
  if (hooks_.clear_nenn_daten) hooks_.clear_nenn_daten();
}

void GuiMainWindowServices::SetToolButtons(QAction* save, QAction* print, QAction* export_action) {
  save_ = save;
  print_ = print;
  export_ = export_action;
}

void GuiMainWindowServices::KorrektButtons() {
  // Without a data-assigned source nothing counts as loaded, so save and print stay off.
  const bool loaded = data_assigned_ ? data_assigned_() : false;
  // A button whose command has no handler yet stays off.
  const auto usable = [](const QAction* a) {
    const QVariant handled = a->property("handled");
    // An action without a "handled" property counts as usable; only one set to false is kept off.
    return !handled.isValid() || handled.toBool();
  };
  if (save_ != nullptr) save_->setEnabled(loaded && usable(save_));
  if (print_ != nullptr) print_->setEnabled(loaded && usable(print_));
  // Export ignores `loaded` and depends only on its "handled" property.
  if (export_ != nullptr) export_->setEnabled(usable(export_));
}

QString GuiMainWindowServices::ConnectStateText(const ConnectionState& state) const {
  const QString reduced = ReducedPortName(state.port_name);
  // An empty reduced name adds nothing; a reduced name such as "COM3" adds " (COM3)".
  const QString port = reduced.isEmpty() ? QString() : QStringLiteral(" (") + reduced + u')';
  if (!state.connected) return texts_.GetTextOrDefault(u"NotConnected") + port;
  // The German text already ends in ": "; add the separator only where the text lacks it.
  QString connected = texts_.GetTextOrDefault(u"Connected");
  // Trailing blanks go first, so a text ending in ": " gets a single blank back, and one ending in
  // a letter gets ": ".
  while (connected.endsWith(u' '))
    connected.chop(1);
  connected += connected.endsWith(u':') ? QStringLiteral(" ") : QStringLiteral(": ");
  return connected + state.serial_number + port;
}

void GuiMainWindowServices::DispConnectState() {
  // Without a connection source the default state is used: not connected, with an empty serial
  // number and no port.
  const ConnectionState state = connection_ ? connection_() : ConnectionState{};
  SetStatusText(2, ConnectStateText(state));
}

}  // namespace dravik
