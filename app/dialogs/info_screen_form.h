#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

namespace dravik {

class TextCatalog;

// The about box: program title, edition logo, version line and the maker's links. The
// edition's language file chooses the partner's logo and title by its "Logo" text.
class TInfoScreenForm : public QDialog {
  Q_OBJECT

 public:
  explicit TInfoScreenForm(const TextCatalog& texts, QWidget* parent = nullptr);

  // Chooses logo and title from the "Logo" text.
  void FormActivate();
  // The link actions.
  void OpenWebSite();
  void OpenMail();
  void OpenPartnerWebSite();

  QLabel* DBAdvSmoothLabel1 = nullptr;  // title
  QLabel* Image1 = nullptr;             // the partner's logo
  QLabel* Image2 = nullptr;             // the maker's logo
  QLabel* InfoLabel = nullptr;          // version
  QLabel* sLabel1 = nullptr;            // "Internet:"
  QLabel* sLabel2 = nullptr;            // web address
  QLabel* sLabel4 = nullptr;            // "E-Mail:"
  QLabel* sLabel3 = nullptr;            // mail address
  QPushButton* OKBtn = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void RetranslateUi();
  QString Text(const char16_t* id) const;

  const TextCatalog& texts_;
  // A click on the partner's logo closes the box once it is clear that no double click follows.
  QTimer logo_click_;
};

}  // namespace dravik
