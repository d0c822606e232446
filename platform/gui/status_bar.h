#pragma once

#include <QStatusBar>
#include <array>

class QLabel;

namespace dravik {

// The main window's status bar: panel 0 (stretching) for progress and result texts, panel 1
// (200 px) for the diagram's cursor read-out, panel 2 (140 px or its text, centred, raised) for the
// connection state. Hints of controls under the mouse (status tips) cover panel 0 while shown.
class MainStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 3;
  static constexpr int kCursorPanelWidth = 200;
  static constexpr int kConnectionPanelWidth = 140;

  explicit MainStatusBar(QWidget* parent = nullptr);

  // Panel 0 is repainted at once, so that a text written during a long operation is seen
  // without running the event loop (which would let the user start something else).
  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const;
  QLabel* Panel(int panel) const;

  // Widens panel 1 or 2 beyond its design width where a text as wide as `widest` would not
  // fit (longer captions of other languages, larger fonts); it never gets narrower than that.
  void FitPanelTo(int panel, const QString& widest);

 signals:
  void PanelDoubleClicked(int panel);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QLabel*, kPanelCount> panels_{};
};

// The status bar of the secondary windows, which place progress bars and buttons on it: a
// QStatusBar takes any control as it is.
using TFriendlyStatusBar = QStatusBar;

}  // namespace dravik
