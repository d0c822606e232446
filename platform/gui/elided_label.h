#pragma once

#include <QLabel>
#include <QString>

class QFontMetrics;

namespace dravik {

// A one-line label for a name or a path that may be wider than its place: what does not fit
// is drawn elided with "…", never cut mid-letter, and the whole text is then its tooltip
// (a tooltip of its own, where set, is shown instead). The label's text stays the text as set,
// and it is shown as plain text, whatever characters the name holds.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(const QString& text, QWidget* parent = nullptr,
                       Qt::TextElideMode mode = Qt::ElideRight);

  void SetElideMode(Qt::TextElideMode mode) {
    mode_ = mode;
    update();
  }
  // The text as the label draws it at its present width.
  QString ShownText() const;
  bool Elided() const { return ShownText() != text(); }

 protected:
  // `text` made to fit `width` pixels; the elide mode's "…" by default.
  virtual QString Fit(const QString& text, const QFontMetrics& metrics, int width) const;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where QLabel puts its text: the contents less margin and indent.
  QRect TextRoom() const;
  Qt::Alignment VisualAlignment() const;

  Qt::TextElideMode mode_;
};

}  // namespace dravik
