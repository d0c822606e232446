/*
 * Builds the about box and turns label clicks into link openings through the dialog environment,
 * so tests can intercept them. The catalogue's "Logo" text chooses between the partner's logo with
 * its title and the maker's logo with its own. A timer tells single and double clicks on the
 * partner logo apart: a single click closes the box after the double-click interval, and a double
 * click opens the partner's site.
 */
#include "app/dialogs/info_screen_form.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/dialogs/dialog_commands.h"
#include "app/dialogs/dialog_environment.h"
#include "measurement/util.h"
#include "platform/text_catalog.h"
#include "platform/web_addresses.h"

namespace dravik {

namespace {

constexpr QStringView kWindow = u"TInfoScreenForm";
constexpr QStringView kMakerLogoText = u"QMK";

QLabel* LinkLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

QLabel* LogoLabel(const QString& resource, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(QPixmap(resource));
  label->setAlignment(Qt::AlignCenter);
  label->hide();
  return label;
}

}  // namespace

TInfoScreenForm::TInfoScreenForm(const TextCatalog& texts, QWidget* parent)
    : QDialog(parent), texts_(texts) {
  setObjectName(QStringLiteral("InfoScreenForm"));
  setFixedSize(356, 330);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setWindowOpacity(220.0 / 255.0);
  setStyleSheet(QStringLiteral("QDialog#InfoScreenForm { background: white; }"));

  DBAdvSmoothLabel1 = new QLabel(QStringLiteral("Dravik"), this);
  QFont title = DBAdvSmoothLabel1->font();
  title.setPointSize(22);
  title.setBold(true);
  DBAdvSmoothLabel1->setFont(title);
  DBAdvSmoothLabel1->setAlignment(Qt::AlignCenter);
  Image1 = LogoLabel(QStringLiteral(":/images/partner_logo.svg"), this);
  Image2 = LogoLabel(QStringLiteral(":/images/maker_logo.svg"), this);
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->installEventFilter(this);
  // Waits one double-click interval after a logo click before accepting, so a double click can
  // still cancel the close.
  logo_click_.setSingleShot(true);
  logo_click_.setInterval(QApplication::doubleClickInterval());
  connect(&logo_click_, &QTimer::timeout, this, &QDialog::accept);
  InfoLabel = new QLabel(this);
  InfoLabel->setAlignment(Qt::AlignCenter);

  sLabel1 = LinkLabel(QString(), this);
  sLabel2 = LinkLabel(QString::fromLatin1(addresses::kWebSite), this);
  sLabel4 = LinkLabel(QString(), this);
  sLabel3 = LinkLabel(QString::fromLatin1(addresses::kMail), this);
  // Only the two addresses are coloured; all four labels react to clicks.
  for (QLabel* l : {sLabel2, sLabel3})
    l->setStyleSheet(QStringLiteral("color: #1f4e79;"));
  for (QLabel* l : {sLabel1, sLabel2, sLabel3, sLabel4})
    l->installEventFilter(this);
  auto* links = new QGridLayout;
  links->addWidget(sLabel1, 0, 0);
  links->addWidget(sLabel2, 0, 1);
  links->addWidget(sLabel4, 1, 0);
  links->addWidget(sLabel3, 1, 1);
  links->setColumnStretch(1, 1);

  OKBtn = new QPushButton(this);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBAdvSmoothLabel1);
  layout->addWidget(Image1, 1);
  layout->addWidget(Image2, 1);
  layout->addWidget(InfoLabel);
  layout->addLayout(links);
  layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
  RetranslateUi();
  // Logo and title are chosen at construction.
  FormActivate();
}

QString TInfoScreenForm::Text(const char16_t* id) const {
  return texts_.WindowText(kWindow, id);
}

void TInfoScreenForm::RetranslateUi() {
  setWindowTitle(Text(u"Caption"));
  // The version line is the catalogue's label followed by the executable's version.
  InfoLabel->setText(texts_.GetTextOrDefault(u"ProgVersion") + GetExeVersion());
  sLabel1->setText(Text(u"sLabel1"));
  sLabel4->setText(Text(u"sLabel4"));
  OKBtn->setText(Text(u"OKBtn"));
}

void TInfoScreenForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TInfoScreenForm::FormActivate() {
  Image1->hide();
  Image2->hide();
  // Any Logo text other than the maker's constant selects the partner's logo and title.
  if (Text(u"Logo") != kMakerLogoText) {
    Image1->show();
    DBAdvSmoothLabel1->setText(QStringLiteral("Selvio"));
  } else {
    Image2->show();
    DBAdvSmoothLabel1->setText(QStringLiteral("Dravik"));
  }
}

void TInfoScreenForm::OpenWebSite() {
  Dialogs().open_url(QUrl(QString::fromLatin1(addresses::kWebSite)));
}

void TInfoScreenForm::OpenMail() {
  // The mailto: prefix makes the desktop hand the address to a mail program.
  Dialogs().open_url(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(addresses::kMail)));
}

void TInfoScreenForm::OpenPartnerWebSite() {
  Dialogs().open_url(QUrl(QString::fromLatin1(addresses::kPartnerWebSite)));
}

bool TInfoScreenForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
    // A double click cancels the close that the first click's release started.
    logo_click_.stop();
    OpenPartnerWebSite();
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == Image1) {
      logo_click_.start();
      // The release is consumed; the box closes only if no double click follows in time.
      return true;
    }
    // The caption and address of each pair open the same target; these releases are passed on.
    if (watched == sLabel1 || watched == sLabel2) OpenWebSite();
    if (watched == sLabel3 || watched == sLabel4) OpenMail();
  }
  return QDialog::eventFilter(watched, event);
}

void Info2Click(const TextCatalog& texts, QWidget* parent) {
  TInfoScreenForm box(texts, parent);
  // Runs modally through the environment, so tests need no person to close it; the box is
  // destroyed on return.
  RunModal(box);
}

}  // namespace dravik
