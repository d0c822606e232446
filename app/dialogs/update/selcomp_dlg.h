#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

class QListWidget;
class QPushButton;

namespace dravik {

class TextCatalog;

// The files an update would replace, each with a check mark (all checked at first).
class Tselcomp : public QDialog {
  Q_OBJECT

 public:
  Tselcomp(const TextCatalog& texts, const QStringList& files, QWidget* parent = nullptr);

  // The indexes of the checked files.
  std::vector<int> Checked() const;

  QListWidget* checklist = nullptr;
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
};

}  // namespace dravik
