#include "masterdata/wait_form.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace dravik {

namespace {
QPointer<TWaitForm> the_wait_form;
}

TWaitForm::TWaitForm(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("WaitForm"));
  setWindowTitle(QStringLiteral("Bitte warten"));
  // A notice only: the window that waits keeps the focus, and with it its questions.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  label_ = new QLabel(QStringLiteral("Bitte warten ..."), this);
  label_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(32, 20, 32, 20);
  layout->addWidget(label_);
}

TWaitForm& TWaitForm::Get(QWidget* owner) {
  if (!the_wait_form) the_wait_form = new TWaitForm(owner);
  return *the_wait_form;
}

void TWaitForm::ShowNow(QWidget* owner) {
  TWaitForm& form = Get(owner);
  const QPointer<QWidget> active = QApplication::activeWindow();
  form.show();
  form.raise();
  // Paint now: the database is opened on this thread right after.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Where the platform activates every window shown, the window that waits gets it back.
  if (active && active != &form && QApplication::activeWindow() == &form) {
    active->activateWindow();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void TWaitForm::HideIfShown() {
  if (the_wait_form && the_wait_form->isVisible()) the_wait_form->hide();
}

}  // namespace dravik
