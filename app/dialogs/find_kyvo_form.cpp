/*
 * Runs a port search in a window. The constructor subscribes to the search's line callback and the
 * destructor unsubscribes. The search starts once, after the first show, and each reported line is
 * coloured as it arrives. While the search runs, Close, Escape and the close box only request a
 * stop and mark the window for closing. FormActivate accepts once Run has returned.
 */
#include "app/dialogs/find_kyvo_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/main_window_services.h"

namespace dravik {

TFindKYVOForm::TFindKYVOForm(PortSearch& search, QList<SerialPortEntry> ports,
                             const MainWindowServices& services, QWidget* parent)
    : QDialog(parent), search_(search), ports_(std::move(ports)), services_(services) {
  setObjectName(QStringLiteral("FindKYVOForm"));
  setStyleSheet(QStringLiteral("QDialog#FindKYVOForm { background: #D1D7DE; }"));
  Animate1 = new QProgressBar(this);
  Animate1->setRange(0, 0);  // busy
  Animate1->setTextVisible(false);
  Animate1->setFixedHeight(12);
  Animate1->hide();
  HTMListBox1 = new QListWidget(this);
  HTMListBox1->setMinimumSize(420, 158);  // a device path and a serial number fit
  HTMListBox1->setSelectionMode(QAbstractItemView::NoSelection);
  sBitBtn1 = new QPushButton(this);
  connect(sBitBtn1, &QPushButton::clicked, this, &TFindKYVOForm::sBitBtn1Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(sBitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Animate1);
  layout->addWidget(HTMListBox1, 1);
  layout->addLayout(buttons);
  RetranslateUi();
  // Every line the search reports goes into the list as it comes in.
  search_.on_line = [this](const SearchLine& line) { AddLine(line); };
}

TFindKYVOForm::~TFindKYVOForm() {
  search_.on_line = nullptr;  // the search may outlive its window
}

void TFindKYVOForm::RetranslateUi() {
  setWindowTitle(services_.WindowText(u"TFindKYVOForm", u"Caption"));
  sBitBtn1->setText(services_.WindowText(u"TFindKYVOForm", u"sBitBtn1"));
}

void TFindKYVOForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TFindKYVOForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // After the window is on screen, so that the lines appear as the ports are tried.
  if (!searched_) QTimer::singleShot(0, this, &TFindKYVOForm::FormActivate);
}

void TFindKYVOForm::FormActivate() {
  // A second call returns here, whether direct or queued by a second show before the first ran.
  if (searched_) return;
  searched_ = true;
  HTMListBox1->clear();
  Animate1->show();
  // The wait cursor and busy bar bracket Run; lines arrive through AddLine in between.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  found_ = search_.Run(ports_);
  QApplication::restoreOverrideCursor();
  Animate1->hide();
  // A close asked for during the search is carried out only now, after Run has returned.
  if (close_requested_) accept();
}

void TFindKYVOForm::AddLine(const SearchLine& line) {
  auto* item = new QListWidgetItem(line.text, HTMListBox1);
  switch (line.kind) {
    case SearchLine::Kind::Found:
      // Found ports are green, misses and the no-hit line red, and lines being tried keep the
      // default colour.
      item->setForeground(QColor(0, 128, 0));
      break;
    case SearchLine::Kind::NotFound:
    case SearchLine::Kind::NoneFound:
      item->setForeground(Qt::red);
      break;
    case SearchLine::Kind::Testing:
      break;
  }
  HTMListBox1->scrollToItem(item);
}

void TFindKYVOForm::sBitBtn1Click() {
  // During the search the click only asks for a stop; FormActivate closes the window once Run
  // returns.
  if (search_.Running()) {
    close_requested_ = true;
    search_.RequestStop();
    return;
  }
  accept();
}

void TFindKYVOForm::reject() {
  if (search_.Running()) {
    // Escape during the search goes the same way as Close instead of closing at once.
    sBitBtn1Click();
    return;
  }
  QDialog::reject();
}

void TFindKYVOForm::closeEvent(QCloseEvent* event) {
  if (search_.Running()) {
    sBitBtn1Click();
    // The close box is refused until the search has returned.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace dravik
