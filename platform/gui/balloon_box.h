#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>

class QPropertyAnimation;

namespace dravik {

// Balloon messages at the top right of a host window: each rolls in from the right edge, stays
// for 2 to 4 seconds (longer texts longer) and rolls out again; messages that arrive meanwhile
// wait their turn. The balloon lets mouse clicks through to the window below.
class BalloonBox : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinDisplayMs = 2000;
  static constexpr int kMaxDisplayMs = 4000;

  explicit BalloonBox(QWidget* host);

  // Queues a message; shows it at once when no other is on screen. Blank texts are ignored.
  void AddMessage(const QString& text);

  bool Showing() const { return phase_ != Phase::Idle; }
  QString CurrentText() const { return current_; }
  int PendingCount() const { return static_cast<int>(queue_.size()); }
  // How long the current message stays once it has rolled in.
  int CurrentDisplayMs() const { return display_timer_.interval(); }
  bool DisplayTimerActive() const { return display_timer_.isActive(); }

  // Ends the current message (rolls it out) and goes on with the next; the display timer
  // calls it.
  void DismissCurrent();

  // Duration of the roll in and out; 0 shows and hides at once.
  void SetRollDuration(int ms) { roll_ms_ = ms; }

  // Where the balloon stands while shown, and where it rolls in from (just beyond the host's
  // right edge), in host coordinates.
  QPoint ShownPos() const;
  QPoint HiddenPos() const;

  static int DisplayMs(const QString& text);
  static QColor BackgroundColor() { return QColor(0xFF, 0xAE, 0xFF); }
  static QColor BorderColor() { return QColor(0x00, 0x00, 0x80); }  // navy

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Phase { Idle, RollingIn, Shown, RollingOut };

  void ShowNext();
  void RollTo(const QPoint& target, Phase phase);
  void OnRollFinished();
  void Relayout();

  QPointer<QWidget> host_;
  std::deque<QString> queue_;
  QString current_;
  Phase phase_ = Phase::Idle;
  QTimer display_timer_;
  QPropertyAnimation* animation_;
  int roll_ms_ = 250;
};

}  // namespace dravik
