#pragma once

#include <QDialog>
#include <QPicture>
#include <QSize>
#include <memory>

#include "plot/plot_types.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace dravik {

class MainWindowServices;
class PagePrinter;
using PlotPrinter = PagePrinter;
class TMover;
class Tsp_XYPlot;

// The plot print preview: the plot as a vector picture on a miniature page, where the user
// moves and resizes it, chooses between the plot's proportions and the whole page, and sets up
// the printer; OK prints it at that place. One dialog lives for the whole run, so placement
// and choices carry over from one print to the next.
class TMFPrintDlg : public QDialog {
 public:
  // Texts come from `services` (window "TMFPrintDlg"); without a printer the system's is used.
  explicit TMFPrintDlg(MainWindowServices* services, std::unique_ptr<PlotPrinter> printer = nullptr,
                       QWidget* parent = nullptr);
  ~TMFPrintDlg() override;

  // The whole print command: refuses with "NoPrinter" when no printer is installed, shows the
  // preview modally, prints on OK. True when a page was printed.
  bool Execute(Tsp_XYPlot* plot);

  // The steps of the command, for callers that drive the dialog themselves.
  void Prepare(Tsp_XYPlot* plot);  // everything before the dialog is shown
  bool PrintPage();                // what OK does

  // Handlers of the controls.
  void cbAspectSizeChange();
  void btSetPrinterClick();

  void LayoutPage();
  void PlacePlot();
  void RenderPlot();

  PlotPrinter& Printer() { return *printer_; }
  bool FitToPage() const { return fit_to_page_; }
  void SetFitToPage(bool value);  // chooses the list item, as the user would
  bool JustCreated() const { return just_created_; }
  int PlotWidth() const { return pltw_; }
  int PlotHeight() const { return plth_; }
  // Miniature page, printable area and picture, in the page area's coordinates.
  PlotRect PageShapeRect() const { return page_shape_; }
  PlotRect PrintableRect() const { return dar_; }
  PlotRect PlotImageRect() const;
  void SetPlotImageRect(const PlotRect& r);
  TMover* Mover() const { return mm_; }
  QWidget* PlotImage() const { return plot_image_; }
  const QPicture& Metafile() const { return metafile_; }
  QSize MetafileSize() const { return metafile_size_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void RetranslateUi();
  bool ImageInsidePage() const;

  MainWindowServices* services_;
  std::unique_ptr<MainWindowServices> own_services_;
  std::unique_ptr<PlotPrinter> printer_;
  Tsp_XYPlot* plot_ = nullptr;
  int pltw_ = 0;
  int plth_ = 0;
  PlotRect dar_;
  PlotRect page_shape_;
  bool fit_to_page_ = false;
  bool just_created_ = true;
  TMover* mm_ = nullptr;
  QPicture metafile_;
  QSize metafile_size_;

  QWidget* panel_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* setup_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QLabel* label1_ = nullptr;
  QComboBox* cb_aspect_size_ = nullptr;
  QWidget* page_outer_ = nullptr;
  QWidget* plot_image_ = nullptr;
};

// The dialog the program creates once at its start.
extern TMFPrintDlg* MFPrintDlg;

// Prints `plot` through the preview `dialog` (the program's one by default). A missing dialog
// or printer prints nothing.
bool PrintXYPlot(Tsp_XYPlot* plot, TMFPrintDlg* dialog = MFPrintDlg);

}  // namespace dravik
