/*
 * Builds a modal form for a proxy's server, user and password, with every caption looked up in the
 * text catalog under "Tproxy". The edits and buttons are parented to the dialog, which owns them.
 * The caller fills the edits, runs the dialog and reads them back once it is accepted.
 */
#include "app/dialogs/update/proxy_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text_catalog.h"

namespace dravik {

Tproxy::Tproxy(const TextCatalog& texts, QWidget* parent) : QDialog(parent) {
  const auto text = [&texts](const char16_t* id) { return texts.WindowText(u"Tproxy", id); };
  setWindowTitle(text(u"Caption"));
  Edit1 = new QLineEdit(this);
  Edit2 = new QLineEdit(this);
  Edit3 = new QLineEdit(this);
  // The password is hidden on screen but still readable through Edit3.
  Edit3->setEchoMode(QLineEdit::Password);
  auto* form = new QFormLayout;
  form->addRow(text(u"Label1"), Edit1);
  form->addRow(text(u"Label2"), Edit2);
  form->addRow(text(u"Label3"), Edit3);
  OkBtn = new QPushButton(text(u"OkBtn"), this);
  // Default, so Enter in any field accepts the form.
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(text(u"CancelBtn"), this);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

}  // namespace dravik
