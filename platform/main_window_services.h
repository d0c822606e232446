#pragma once

#include <QString>
#include <QStringView>

namespace dravik {

// Kinds of message box.
enum class MsgDlgType { Warning, Error, Information, Confirmation };

// Buttons of a message box; combine with |.
enum MsgDlgButton : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbNoToAll = 1u << 7,
  mbYesToAll = 1u << 8,
};

// The button that closed a message box (the codes callers compare with; yes = 6).
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

// The window of the main window's own text table; other windows fall back to it.
inline constexpr QStringView kMainWindowTexts = u"TMainForm";

// What the measurement core and the secondary windows need of the main window: user texts,
// message boxes, balloons, the status line and the displays the core refreshes. The main
// window implements it; tests use a recording fake.
class MainWindowServices {
 public:
  virtual ~MainWindowServices() = default;

  // The text of `id` from `window`'s table in the active language (ids compare without
  // case; a missing id is taken from the main window's table).
  virtual QString WindowText(QStringView window, QStringView id) const = 0;
  QString GetTextOrDefault(QStringView id) const { return WindowText(kMainWindowTexts, id); }

  // A translated message box; returns the ModalResult of the button pressed.
  virtual int MessageDlg(const QString& text, MsgDlgType type, unsigned buttons) = 0;

  // A balloon message at the top right of the main window, queued behind earlier ones.
  virtual void NewSmartMessage(const QString& msg) = 0;

  // Status bar: panel 0 progress and result texts, shown at once (repainted while the
  // operation goes on); panel 1 the diagram's cursor read-out; panel 2 the connection state.
  virtual void SetStatusText(int panel, const QString& text) = 0;

  // Displays of the main window that follow the measurement shown.
  virtual void SetRemarkText(const QString& text) = 0;  // the remark box
  virtual void SetFileLabels(const QString& file_name) = 0;
  virtual void KorrektButtons() = 0;
  virtual void SetDisplay() = 0;
  virtual void ClearNennDatenDisplay() = 0;

  // Status panel 2: connected to which instrument on which port, or not connected.
  virtual void DispConnectState() {}
};

// Services of a measurement state that is not on screen (list views, exports, batch reports):
// the displays show nothing; texts and message boxes are the deriving class's.
class OffScreenServices : public MainWindowServices {
 public:
  void NewSmartMessage(const QString&) override {}
  void SetStatusText(int, const QString&) override {}
  void SetRemarkText(const QString&) override {}
  void SetFileLabels(const QString&) override {}
  void KorrektButtons() override {}
  void SetDisplay() override {}
  void ClearNennDatenDisplay() override {}
};

// Services that show nothing: texts come back as their ids; message boxes answer `answer`
// (cancelled unless told).
class SilentServices final : public OffScreenServices {
 public:
  explicit SilentServices(int answer = mrCancel) : answer_(answer) {}
  QString WindowText(QStringView, QStringView id) const override { return id.toString(); }
  int MessageDlg(const QString&, MsgDlgType, unsigned) override { return answer_; }

 private:
  int answer_;
};

}  // namespace dravik
