#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace dravik {

class TextCatalog;

// The proxy of the update dialog: server ("host:port"), user and password. They live only as
// long as the update dialog.
class Tproxy : public QDialog {
  Q_OBJECT

 public:
  explicit Tproxy(const TextCatalog& texts, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;  // server
  QLineEdit* Edit2 = nullptr;  // user
  QLineEdit* Edit3 = nullptr;  // password
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
};

}  // namespace dravik
