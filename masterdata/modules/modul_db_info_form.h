#pragma once

#include <QDialog>

#include "platform/main_window_services.h"

class QLabel;
class QPushButton;

namespace dravik {

// "Info zur Modul-Datenbank": whose the module data are and how they may be used. Made and
// freed per showing; semi-transparent and on top.
class TModulDBInfoForm : public QDialog {
  Q_OBJECT

 public:
  TModulDBInfoForm(MainWindowServices& services, QWidget* parent = nullptr);
  QLabel* Notice = nullptr;
  QPushButton* CloseBtn = nullptr;
};

}  // namespace dravik
