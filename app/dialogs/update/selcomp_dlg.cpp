/*
 * Shows a list of file names, each checkable and checked at first, under a label and above OK and
 * Cancel. Once the dialog is accepted, Checked reports which rows stayed checked.
 */
#include "app/dialogs/update/selcomp_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text_catalog.h"

namespace dravik {

Tselcomp::Tselcomp(const TextCatalog& texts, const QStringList& files, QWidget* parent)
    : QDialog(parent) {
  const auto text = [&texts](const char16_t* id) { return texts.WindowText(u"Tselcomp", id); };
  setWindowTitle(text(u"Caption"));
  checklist = new QListWidget(this);
  for (const QString& file : files) {
    auto* item = new QListWidgetItem(file, checklist);
    // Without ItemIsSelectable, rows can be checked but not selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  OkBtn = new QPushButton(text(u"OkBtn"), this);
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(text(u"CancelBtn"), this);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(text(u"Label1"), this));
  layout->addWidget(checklist, 1);
  layout->addLayout(buttons);
}

// Returns row indexes in ascending order. Rows keep the order of the files given to the
// constructor, so the caller maps each index back into its own list. The result is empty when
// nothing is checked.
std::vector<int> Tselcomp::Checked() const {
  std::vector<int> checked;
  for (int i = 0; i < checklist->count(); ++i) {
    if (checklist->item(i)->checkState() == Qt::Checked) checked.push_back(i);
  }
  return checked;
}

}  // namespace dravik
