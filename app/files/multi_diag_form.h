#pragma once

#include <QDialog>
#include <memory>

#include "app/files/multi_diag_form_logic.h"

class QAction;
class QMenu;

namespace dravik {

class TextCatalog;
class XYPlotWidget;

// The multi-curve diagram: the curves of up to 30 files in one plot, copied to the clipboard
// or printed. One window per use, shown modally.
class TMultiDiagForm : public QDialog {
  Q_OBJECT

 public:
  TMultiDiagForm(MainWindowServices& main, const TextCatalog& texts, const QStringList& files,
                 QWidget* parent = nullptr);
  ~TMultiDiagForm() override;

  TMultiDiagLogic& Logic() { return *logic_; }
  void Print();
  void SetButtons();

  QAction* DruckenBtn = nullptr;
  QAction* Drucken1 = nullptr;
  QAction* PunkteBtn = nullptr;
  QAction* LegendBtn = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Retranslate();

  const TextCatalog& texts_;
  MainWindowServices& main_;
  XYPlotWidget* sp_XYPlot1 = nullptr;
  std::unique_ptr<TMultiDiagLogic> logic_;
  QMenu* PopupMenu1 = nullptr;
  std::vector<std::pair<QAction*, QString>> captions_;
};

}  // namespace dravik
