#include "platform/gui/elided_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>

namespace dravik {
namespace {

// An elided name is drawn where QLabel would draw the same text had it fitted: frames,
// margins, indents, alignment and the script's direction are QLabel's.
TEST(ElidedLabel, DrawsTheElidedTextWhereQLabelDrawsText) {
  const QString latin = QStringLiteral("Buergerenergie-Genossenschaft Oberes Moselland eG.");
  const QString hebrew = QStringLiteral(
      u"\u05D0\u05E0\u05E8\u05D2\u05D9\u05D4 \u05E1\u05D5\u05DC\u05D0\u05E8\u05D9\u05EA "
      u"\u05D1\u05E2\u05DE \u05E6\u05E4\u05D5\u05DF \u05D4\u05D0\u05E8\u05E5");
  const struct Case {
    const char* what;
    QString text;
    Qt::Alignment alignment;
    int frame;
    int margin;
    Qt::TextElideMode mode;
  } cases[] = {
      {"plain", latin, Qt::AlignLeft | Qt::AlignVCenter, QFrame::NoFrame, 0, Qt::ElideRight},
      {"framed with margin", latin, Qt::AlignLeft | Qt::AlignVCenter,
       QFrame::StyledPanel | QFrame::Sunken, 4, Qt::ElideMiddle},
      {"right aligned", latin, Qt::AlignRight | Qt::AlignVCenter, QFrame::NoFrame, 0,
       Qt::ElideMiddle},
      {"framed, top", latin, Qt::AlignLeft | Qt::AlignTop, QFrame::Box, 0, Qt::ElideRight},
      {"right-to-left script", hebrew, Qt::AlignLeft | Qt::AlignVCenter, QFrame::NoFrame, 0,
       Qt::ElideRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElidedLabel elided(c.text, nullptr, c.mode);
    QLabel reference;
    for (QLabel* label : {static_cast<QLabel*>(&elided), &reference}) {
      label->setAlignment(c.alignment);
      label->setFrameStyle(c.frame);
      label->setMargin(c.margin);
      label->resize(160, 40);
    }
    const QString shown = elided.ShownText();
    ASSERT_TRUE(elided.Elided());
    ASSERT_TRUE(shown.contains(QChar(0x2026)));
    reference.setText(shown);
    EXPECT_EQ(elided.grab().toImage(), reference.grab().toImage());
  }
}

// Pointed at, an elided label shows its whole text; a tip of its own comes first, and a text
// that fits needs none.
TEST(ElidedLabel, ShowsItsWholeTextAsTipWhenElided) {
  const QString name = QStringLiteral("Freiflaechenanlage Wittlicher Senke Bauabschnitt 2");
  ElidedLabel label(name);
  label.resize(120, 20);
  label.show();
  const auto tip = [&] {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QPoint centre = label.rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, label.mapToGlobal(centre));
    QCoreApplication::sendEvent(&label, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tip(), name);
  label.setToolTip(QStringLiteral("/home/service/Messungen/a.SUI"));
  EXPECT_EQ(tip(), QStringLiteral("/home/service/Messungen/a.SUI"));
  label.setToolTip(QString());
  label.resize(label.fontMetrics().horizontalAdvance(name) + 10, 20);
  EXPECT_FALSE(label.Elided());
  EXPECT_EQ(tip(), QString());
  // Shown as typed, never as markup.
  label.setText(QStringLiteral("<b>Kunde</b>"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace dravik
