#pragma once

#include <QWidget>

class QLabel;

namespace dravik {

// The small window "Bitte warten" shown while the module database opens. One instance, made on
// first use with the main window as owner and kept for the run.
class TWaitForm : public QWidget {
  Q_OBJECT

 public:
  // The window, made on first use as a child window of `owner`.
  static TWaitForm& Get(QWidget* owner);
  // Shows the window and paints it at once: the caller goes on working on this thread.
  static void ShowNow(QWidget* owner);
  // Hides the window if it exists and is shown (the module chooser once it is up; callers again
  // at their end, whether the chooser appeared or not).
  static void HideIfShown();

 private:
  explicit TWaitForm(QWidget* owner);
  QLabel* label_ = nullptr;
};

}  // namespace dravik
