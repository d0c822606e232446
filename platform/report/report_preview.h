#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace dravik {

class MainWindowServices;
class PagePrinter;
class PromptService;
class ReportDocument;
class ReportPageView;

// The modal report preview: one page at a time at a zoom, page by page, find, print and
// export to PDF. Texts come from the window "TReportPreview"; the save dialog and messages go
// through the prompt service.
class ReportPreview : public QDialog {
 public:
  enum class ZoomMode { Percent, PageWidth, WholePage };

  ReportPreview(const ReportDocument& document, MainWindowServices& services,
                PromptService& prompts, PagePrinter& printer, QWidget* parent = nullptr);
  ~ReportPreview() override;

  // Closes the preview once the pages have been printed.
  void SetCloseAfterPrint(bool value) { close_after_print_ = value; }
  // The folder the PDF save dialog starts in and the name it proposes.
  void SetExportName(const QString& path) { export_name_ = path; }

  void SetZoom(ZoomMode mode, double percent = 100);
  ZoomMode Zoom() const { return zoom_mode_; }
  double ZoomFactor() const;  // 1 = the page at its real size on screen

  int CurrentPage() const { return page_; }
  void ShowPage(int index);

  // Commands of the tool bar.
  bool PrintClick();      // printer set-up, then every page; true when printed
  bool ExportPdfClick();  // save dialog, then the file; true when written
  // The next page at or after the current one (from the first after the last) holding
  // `text`; false when none does.
  bool FindClick(const QString& text);

  QWidget* PageView() const;  // the page shown

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString Text(const char* id) const;
  void RetranslateUi();
  void UpdateView();

  const ReportDocument& document_;
  MainWindowServices& services_;
  PromptService& prompts_;
  PagePrinter& printer_;
  bool close_after_print_ = false;
  QString export_name_;
  ZoomMode zoom_mode_ = ZoomMode::Percent;
  double percent_ = 100;
  int page_ = 0;
  QString found_;

  QToolButton* print_button_ = nullptr;
  QToolButton* pdf_button_ = nullptr;
  QComboBox* zoom_box_ = nullptr;
  QToolButton* first_button_ = nullptr;
  QToolButton* previous_button_ = nullptr;
  QLabel* page_label_ = nullptr;
  QToolButton* next_button_ = nullptr;
  QToolButton* last_button_ = nullptr;
  QLineEdit* find_edit_ = nullptr;
  QToolButton* find_button_ = nullptr;
  QToolButton* close_button_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  ReportPageView* view_ = nullptr;
};

}  // namespace dravik
