/*
 * Drives queued balloon messages through four phases: idle, rolling in, shown and rolling out.
 * ShowNext takes the next text, sizes the widget to it and animates its position from just beyond
 * the host's right edge. The end of the roll-in starts the display timer, whose timeout rolls the
 * balloon out. The end of the roll-out shows the next message or returns to idle. Host resizes are
 * watched to keep a shown balloon in its corner.
 */
#include "platform/gui/balloon_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPropertyAnimation>
#include <algorithm>

namespace dravik {

namespace {
constexpr int kMargin = 8;   // from the host's top and right edges
constexpr int kPadding = 8;  // between border and text
constexpr int kShadow = 4;   // offset of the shadow
constexpr int kMaxTextWidth = 300;
constexpr int kMsPerExtraChar = 40;  // reading time beyond the first 20 characters
}  // namespace

BalloonBox::BalloonBox(QWidget* host)
    : QWidget(host), host_(host), animation_(new QPropertyAnimation(this, "pos", this)) {
  setObjectName(QStringLiteral("BalloonBox"));
  QFont balloon_font(QStringLiteral("Tahoma"));
  balloon_font.setPixelSize(13);
  setFont(balloon_font);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
  display_timer_.setSingleShot(true);
  connect(&display_timer_, &QTimer::timeout, this, &BalloonBox::DismissCurrent);
  connect(animation_, &QPropertyAnimation::finished, this, &BalloonBox::OnRollFinished);
  if (host_ != nullptr) host_->installEventFilter(this);
}

// Example: a 50-character text gets 2000 + 40*30 = 3200 ms. Texts of 20 characters or fewer get
// 2000 ms, and anything over 70 characters is capped at 4000 ms.
int BalloonBox::DisplayMs(const QString& text) {
  const auto extra = std::max<qsizetype>(0, text.size() - 20);
  return static_cast<int>(
      std::clamp<qsizetype>(kMinDisplayMs + kMsPerExtraChar * extra, kMinDisplayMs, kMaxDisplayMs));
}

void BalloonBox::AddMessage(const QString& text) {
  // Repeated texts are queued again. Only an idle box starts a display here; other messages wait
  // for the roll-out to call ShowNext.
  if (text.trimmed().isEmpty()) return;
  queue_.push_back(text);
  if (phase_ == Phase::Idle) ShowNext();
}

QPoint BalloonBox::ShownPos() const {
  const int host_width = host_ != nullptr ? host_->width() : width();
  // Clamped at 0, so a balloon wider than its host stays at the left edge rather than off screen.
  return QPoint(std::max(0, host_width - width() - kMargin), kMargin);
}

QPoint BalloonBox::HiddenPos() const {
  const int host_width = host_ != nullptr ? host_->width() : width();
  return QPoint(host_width, kMargin);
}

// The size is the wrapped text's bounds plus padding on both sides, the shadow offset, and 2
// pixels for the border's half-pixel inset.
void BalloonBox::Relayout() {
  const QFontMetrics metrics(font());
  const QRect text = metrics.boundingRect(QRect(0, 0, kMaxTextWidth, 10000),
                                          Qt::TextWordWrap | Qt::AlignLeft, current_);
  resize(text.width() + 2 * kPadding + kShadow + 2, text.height() + 2 * kPadding + kShadow + 2);
}

void BalloonBox::ShowNext() {
  if (queue_.empty()) {
    phase_ = Phase::Idle;
    current_.clear();
    hide();
    return;
  }
  current_ = queue_.front();
  queue_.pop_front();
  Relayout();
  display_timer_.setInterval(DisplayMs(current_));
  move(HiddenPos());
  show();
  raise();
  RollTo(ShownPos(), Phase::RollingIn);
}

void BalloonBox::DismissCurrent() {
  // Ignored when nothing is shown or a roll-out is already under way, so the timer and a direct
  // call cannot roll out twice.
  if (phase_ == Phase::Idle || phase_ == Phase::RollingOut) return;
  display_timer_.stop();
  RollTo(HiddenPos(), Phase::RollingOut);
}

void BalloonBox::RollTo(const QPoint& target, Phase phase) {
  // A roll-in cut short is stopped without emitting finished, and the new roll starts from
  // wherever the balloon stands.
  animation_->stop();
  phase_ = phase;
  // With no duration there is no finished signal to wait for, so the move and the phase change
  // happen at once.
  if (roll_ms_ <= 0) {
    move(target);
    OnRollFinished();
    return;
  }
  animation_->setDuration(roll_ms_);
  animation_->setStartValue(pos());
  animation_->setEndValue(target);
  animation_->start();
}

void BalloonBox::OnRollFinished() {
  if (phase_ == Phase::RollingIn) {
    phase_ = Phase::Shown;
    display_timer_.start();
  } else if (phase_ == Phase::RollingOut) {
    hide();
    ShowNext();
  }
}

bool BalloonBox::eventFilter(QObject* watched, QEvent* event) {
  // Only a shown balloon is repositioned; a rolling one keeps the target set when its roll began.
  if (watched == host_ && event->type() == QEvent::Resize && phase_ == Phase::Shown) {
    move(ShownPos());
  }
  return QWidget::eventFilter(watched, event);
}

void BalloonBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The body leaves room on the right and bottom for the shadow, which is drawn first and offset
  // so the body covers most of it.
  const QRectF body(0.5, 0.5, width() - kShadow - 1.0, height() - kShadow - 1.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 70));
  painter.drawRoundedRect(body.translated(kShadow, kShadow), 6, 6);
  painter.setPen(QPen(BorderColor(), 1));
  painter.setBrush(BackgroundColor());
  painter.drawRoundedRect(body, 6, 6);
  painter.setPen(Qt::black);
  painter.drawText(body.adjusted(kPadding, kPadding, -kPadding, -kPadding).toRect(),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, current_);
}

}  // namespace dravik
