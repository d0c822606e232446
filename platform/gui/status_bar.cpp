#include "platform/gui/status_bar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "platform/gui/elided_label.h"

namespace dravik {

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent) {
  for (int i = 0; i < kPanelCount; ++i) {
    // Panel 0's texts name files: elided in the middle, the end of a message stays readable.
    auto* label = i == 0 ? new ElidedLabel(QString(), this, Qt::ElideMiddle) : new QLabel(this);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panels_[static_cast<std::size_t>(i)] = label;
    label->installEventFilter(this);
  }
  // A long text must not widen the window: panel 0 takes what is left and elides the rest.
  panels_[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  panels_[0]->setMinimumWidth(100);
  panels_[1]->setFixedWidth(kCursorPanelWidth);
  // Wide enough for "Nicht verbunden (COM1)"; longer port names and serial numbers widen it.
  panels_[2]->setMinimumWidth(kConnectionPanelWidth);
  panels_[2]->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  panels_[2]->setAlignment(Qt::AlignCenter);
  panels_[2]->setFrameStyle(QFrame::Panel | QFrame::Raised);
  addWidget(panels_[0], 1);
  addPermanentWidget(panels_[1]);
  addPermanentWidget(panels_[2]);
}

QLabel* MainStatusBar::Panel(int panel) const {
  if (panel < 0 || panel >= kPanelCount) return nullptr;
  return panels_[static_cast<std::size_t>(panel)];
}

void MainStatusBar::SetPanelText(int panel, const QString& text) {
  QLabel* label = Panel(panel);
  if (label == nullptr) return;
  label->setText(text);
  if (panel == 0 && label->isVisible()) label->repaint();
}

void MainStatusBar::FitPanelTo(int panel, const QString& widest) {
  if (panel != 1 && panel != 2) return;
  QLabel* label = Panel(panel);
  const QFontMetrics metrics = label->fontMetrics();
  // The label indents its text by half an "x" inside the frame; the same again stays free.
  const int needed = metrics.horizontalAdvance(widest) + metrics.horizontalAdvance(u'x') +
                     2 * (label->frameWidth() + label->margin());
  if (panel == 1) {
    label->setFixedWidth(std::max(kCursorPanelWidth, needed));
  } else {
    label->setMinimumWidth(std::max(kConnectionPanelWidth, needed));
  }
}

bool MainStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (int i = 0; i < kPanelCount; ++i) {
      if (watched == panels_[static_cast<std::size_t>(i)]) emit PanelDoubleClicked(i);
    }
  }
  return QStatusBar::eventFilter(watched, event);
}

QString MainStatusBar::PanelText(int panel) const {
  const QLabel* label = Panel(panel);
  return label != nullptr ? label->text() : QString();
}

}  // namespace dravik
