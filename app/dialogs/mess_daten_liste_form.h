#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "platform/main_window_services.h"

class QLabel;
class QTableWidget;
class QToolButton;

namespace dravik {

struct MessDatenTyp02;

// The point list's rows: number, current (3 decimals), voltage (2) and power (1) of every
// point of the curve, never past the record's last possible point; none without points.
std::vector<std::array<QString, 4>> MessDatenListeRows(const MessDatenTyp02& record,
                                                       const QLocale& locale = QLocale());

// "Messdaten-Liste": the points of the measurement as it was when the list was filled. Shown
// beside the main window, kept for the run and refilled by each call.
class TMessDatenListeForm : public QWidget {
  Q_OBJECT

 public:
  TMessDatenListeForm(MainWindowServices& services, QWidget* parent = nullptr);

  // Fills the grid from `record` and shows the window.
  void Fill(const MessDatenTyp02& record);
  void RetranslateUi();

  QLabel* Heading = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QToolButton* EndeBtn = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  MainWindowServices& services_;
};

}  // namespace dravik
