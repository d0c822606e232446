#pragma once

#include <QPointer>
#include <functional>

#include "platform/main_window_services.h"

class QAction;

namespace dravik {

class BalloonBox;
class MainStatusBar;
class PromptService;
class TextCatalog;

// What the connection-state panel shows: the instrument's serial number and the port in use.
struct ConnectionState {
  bool connected = false;
  QString serial_number;
  QString port_name;  // as configured, e.g. "\\.\COM3" or "/dev/ttyUSB0"
};

// The main window's services on widgets: texts from the catalogue, message boxes through the
// prompt service, balloons, the status bar and the tool buttons. The main window hands over
// its pieces and fills in what only it knows (the connection, whether a measurement is
// loaded, the result displays).
class GuiMainWindowServices final : public MainWindowServices {
 public:
  GuiMainWindowServices(TextCatalog& texts, PromptService& prompts,
                        MainStatusBar* status_bar = nullptr, BalloonBox* balloons = nullptr);

  QString WindowText(QStringView window, QStringView id) const override;
  int MessageDlg(const QString& text, MsgDlgType type, unsigned buttons) override;
  void NewSmartMessage(const QString& msg) override;
  void SetStatusText(int panel, const QString& text) override;
  void SetRemarkText(const QString& text) override;
  void SetFileLabels(const QString& file_name) override;
  // Save and print only with a measurement loaded; export always.
  void KorrektButtons() override;
  void SetDisplay() override;
  void ClearNennDatenDisplay() override;
  // "Connected: <serial number> (<port>)" or "Not connected (<port>)" into panel 2.
  void DispConnectState() override;

  // ---- Wiring by the main window ----
  // Also writes the panels' first texts (cursor read-out caption, not connected).
  void SetStatusBar(MainStatusBar* status_bar);
  // The panels' first texts in the active language.
  void ShowStatusDesignTexts();
  void SetBalloons(BalloonBox* balloons) { balloons_ = balloons; }
  void SetToolButtons(QAction* save, QAction* print, QAction* export_action);
  void SetPrintButton(QAction* print) { print_ = print; }
  void SetDataAssignedSource(std::function<bool()> source) { data_assigned_ = std::move(source); }
  void SetConnectionSource(std::function<ConnectionState()> source) {
    connection_ = std::move(source);
  }
  struct DisplayHooks {
    std::function<void(const QString&)> remark;
    std::function<void(const QString&)> file_labels;
    std::function<void()> set_display;
    std::function<void()> clear_nenn_daten;
  };
  void SetDisplayHooks(DisplayHooks hooks) { hooks_ = std::move(hooks); }

  TextCatalog& Texts() const { return texts_; }
  PromptService& Prompts() const { return prompts_; }

  // The connection-state text of panel 2.
  QString ConnectStateText(const ConnectionState& state) const;

 private:
  TextCatalog& texts_;
  PromptService& prompts_;
  QPointer<MainStatusBar> status_bar_;
  QPointer<BalloonBox> balloons_;
  QPointer<QAction> save_;
  QPointer<QAction> print_;
  QPointer<QAction> export_;
  std::function<bool()> data_assigned_;
  std::function<ConnectionState()> connection_;
  DisplayHooks hooks_;
};

}  // namespace dravik
