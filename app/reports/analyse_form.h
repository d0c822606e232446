#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <vector>

#include "platform/report/report_document.h"

namespace dravik {

class MainWindowServices;
class MeasurementState;

// One line of the analysis texts, black, red (a problem) or blue (a heading).
struct AnalyseLine {
  QString text;
  QColor color{Qt::black};
  bool operator==(const AnalyseLine&) const = default;
};

// The analysis of the measurement shown against its comparison module: the checks before it,
// the header text, the table of conditions, the table of target and actual values, and the
// findings. A plain class: the report shows what it holds.
class TAnalyseForm {
 public:
  static inline const QColor kRed{255, 0, 0};
  static inline const QColor kBlue{0, 0, 255};

  // Texts of the window "TAnalyseForm" (falling back to the main window's) and the questions
  // come from `services`.
  explicit TAnalyseForm(MainWindowServices& services);

  // The checks and every text and cell of the report for `state` with the remark `remark`.
  // False when a check ended the command (its message shown); nothing is filled then.
  bool Analyse(const MeasurementState& state, const QString& remark);

  // Clears the texts and the cells, as closing the window does.
  void FormClose();

  // "Meintext1" to "Meintext3" (case as written): the three texts, coloured line by line.
  ReportValue Meintext(const QString& name) const;
  // The cells of "Cross1" (conditions) or of any other table (results), row by row.
  std::vector<QStringList> Table(const QString& name) const;

  std::vector<AnalyseLine> Memo1, Memo2, Memo3;
  // [column][row], 1-based as printed: 3 x 7 and 5 x 9 cells.
  std::array<std::array<QString, 8>, 4> ErgTab1;
  std::array<std::array<QString, 10>, 6> ErgTab2;

 private:
  QString T(const char* id) const;

  MainWindowServices& services_;
};

}  // namespace dravik
