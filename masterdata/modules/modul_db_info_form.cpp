/*
 * Builds the info dialog, semi-transparent and on top. It shows a bold title four points larger
 * than the default font and a word-wrapped notice with the text of kModuleDataProvider after a
 * blank line. The Close button accepts the dialog.
 */
#include "masterdata/modules/modul_db_info_form.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/web_addresses.h"

namespace dravik {

TModulDBInfoForm::TModulDBInfoForm(MainWindowServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  // Texts are looked up under this dialog's class name.
  const auto text = [&services](QStringView id) {
    return services.WindowText(u"TModulDBInfoForm", id);
  };
  setObjectName(QStringLiteral("ModulDBInfoForm"));
  setWindowTitle(text(u"Caption"));
  // Opacity as a fraction: 220 of the 255 steps of an 8-bit alpha.
  setWindowOpacity(220.0 / 255.0);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Info"), this);
  QFont big = title->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 4);
  title->setFont(big);
  layout->addWidget(title);
  Notice = new QLabel(text(u"Notice") + QStringLiteral("\n\n") +
                          QString::fromLatin1(addresses::kModuleDataProvider),
                      this);
  Notice->setWordWrap(true);
  Notice->setMinimumWidth(360);
  layout->addWidget(Notice, 1);
  CloseBtn = new QPushButton(text(u"CloseBtn"), this);
  layout->addWidget(CloseBtn, 0, Qt::AlignRight);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace dravik
