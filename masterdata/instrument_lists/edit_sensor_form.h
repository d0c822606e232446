#pragma once

#include <QDialog>
#include <QLocale>

#include "masterdata/instrument_lists/sensor_list_editor.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace dravik {

class MeasurementState;
class TCommPortDriver;
class TTransForm;

// The instrument's sensor list in an editable grid; closed with OK it takes the grid into
// SensorData, checks the values and offers to send the list. The caller has read the list
// and keeps the port open. TEditSensorForm shows name, calibration value and cell type;
// TEditSensor2Form adds calibration date, temperature probe and coefficient.
class SensorListForm : public QDialog {
  Q_OBJECT

 public:
  SensorListForm(bool extended, MeasurementState& state, TTransForm& link, TCommPortDriver& comm,
                 QWidget* parent = nullptr);

  void FormShow();
  void AddBtnClick();
  void DeleteBtnClick();
  // The grid into SensorData, then the checks and the question whether to send; false keeps
  // the window open.
  bool OKBtnClick();
  void RetranslateUi();

  // The locale of numbers and dates in the grid (the user's by default).
  QLocale GridLocale;
  int AnzSensors = 0;
  int EditLine = -1;

  QLabel* Label1 = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* AbortBtn = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Widens the columns (and the window) that their headings would not fit.
  void FitColumnsToHeadings();
  QString Text(const char* id) const;
  QString TableName() const;
  void SetRow(int row, const sensor_list::Row& texts);
  sensor_list::Row RowAt(int row) const;

  bool extended_;
  MeasurementState& state_;
  TTransForm& link_;
  TCommPortDriver& comm_;
};

class TEditSensorForm : public SensorListForm {
  Q_OBJECT
 public:
  TEditSensorForm(MeasurementState& state, TTransForm& link, TCommPortDriver& comm,
                  QWidget* parent = nullptr)
      : SensorListForm(false, state, link, comm, parent) {}
};

class TEditSensor2Form : public SensorListForm {
  Q_OBJECT
 public:
  TEditSensor2Form(MeasurementState& state, TTransForm& link, TCommPortDriver& comm,
                   QWidget* parent = nullptr)
      : SensorListForm(true, state, link, comm, parent) {}
};

}  // namespace dravik
