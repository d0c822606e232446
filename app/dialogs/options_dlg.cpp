/*
 * Builds the options dialog by hand as a grid of caption, field and button rows. The dialog fills
 * itself from a copy of the caller's values and writes the edits back to that copy only on OK. The
 * port combo holds one icon per entry of ports_, and RetranslateUi supplies its texts. FillPorts
 * therefore has to rebuild ports_ before it retranslates. Searching, choosing the folder and
 * choosing the logo go through the context's callbacks and prompt service, and the logo preview is
 * read from the file again after each change.
 */
#include "app/dialogs/options_dlg.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/prompt_service.h"
#include "platform/text_catalog.h"

namespace dravik {

namespace {

// The limit is applied twice: as each text edit's maximum length, and again by truncating the
// values on OK.
constexpr int kTextCapacity = 255;
// Size of the logo preview frame. ShowLogo scales pictures to 116 × 56 so that they fit inside the
// frame's border.
constexpr QSize kLogoPreview(120, 60);

// Draws a 12 × 12 transparent pixmap holding an antialiased circle, green for an available port
// and red for an unavailable one.
QIcon AvailabilityIcon(bool available) {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::darkGray);
  painter.setBrush(available ? QColor(0, 160, 0) : QColor(200, 0, 0));
  painter.drawEllipse(1, 1, 10, 10);
  return QIcon(pixmap);
}

// Builds a filter from the formats Qt can read: "png" and "jpg" give "(*.png *.jpg)".
QString PictureFilter() {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
  return QStringLiteral("(%1)").arg(patterns.join(u' '));
}

}  // namespace

TOptionsDlg::TOptionsDlg(OptionsDialogContext context, const OptionsValues& current,
                         QWidget* parent)
    : QDialog(parent), context_(std::move(context)), values_(current) {
  // Strips the prefix before the port list is built, so a stored "\\.\COM3" can match the listed
  // name "COM3".
  values_.port = WithoutDevicePrefix(values_.port);
  BuildUi();
  RetranslateUi();
  FillPorts();
  DirectoryEdit1->setText(values_.data_dir);
  // Languages are numbered from 1 and combo indices from 0. Out-of-range values clamp, so 0
  // selects the first language.
  ComboBox2->setCurrentIndex(std::clamp(values_.language, 1, kLanguageCount) - 1);
  TempDiffEdit->setText(FormatTemperatureOffset(values_.temperature_offset, QLocale()));
  Edit2->setText(values_.logo);
  ShowLogo(values_.logo);
  Edit1->setText(values_.company);
  // Long paths show their beginning.
  for (QLineEdit* edit : {DirectoryEdit1, Edit1, Edit2})
    edit->setCursorPosition(0);
}

QString TOptionsDlg::Text(const char16_t* id) const {
  return context_.texts->WindowText(u"TOptionsDlg", id);
}

void TOptionsDlg::BuildUi() {
  setObjectName(QStringLiteral("OptionsDlg"));
  auto* grid = new QGridLayout;
  // Adds one label per row. Because labels_ follows row order 0 to 5, RetranslateUi can pair it
  // with Label1 to Label6.
  const auto caption = [this, grid](int row) {
    auto* label = new QLabel(this);
    grid->addWidget(label, row, 0);
    labels_.push_back(label);
    return label;
  };

  caption(0);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setMinimumWidth(240);
  sBitBtn1 = new QPushButton(this);
  connect(sBitBtn1, &QPushButton::clicked, this, &TOptionsDlg::sBitBtn1Click);
  grid->addWidget(ComboBox1, 0, 1);
  grid->addWidget(sBitBtn1, 0, 2);

  caption(1);
  DirectoryEdit1 = new QLineEdit(this);
  // Read-only, so the folder changes only through ChooseFolder.
  DirectoryEdit1->setReadOnly(true);
  DirectoryButton = new QToolButton(this);
  DirectoryButton->setText(QStringLiteral("..."));
  connect(DirectoryButton, &QToolButton::clicked, this, &TOptionsDlg::ChooseFolder);
  grid->addWidget(DirectoryEdit1, 1, 1);
  grid->addWidget(DirectoryButton, 1, 2);

  caption(2);
  ComboBox2 = new QComboBox(this);
  for (int language = 1; language <= kLanguageCount; ++language)
    ComboBox2->addItem(LanguageName(language));
  grid->addWidget(ComboBox2, 2, 1);

  caption(3);
  TempDiffEdit = new QLineEdit(this);
  // The edit owns the validator. The pattern uses the locale's decimal point as it is when the
  // dialog is built.
  TempDiffEdit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(TemperatureOffsetPattern(QLocale())), TempDiffEdit));
  TempDiffEdit->setMaximumWidth(80);
  grid->addWidget(TempDiffEdit, 3, 1, Qt::AlignLeft);

  caption(4);
  Edit1 = new QLineEdit(this);
  Edit1->setMaxLength(kTextCapacity);
  BitBtn2 = new QPushButton(this);
  connect(BitBtn2, &QPushButton::clicked, this, &TOptionsDlg::BitBtn2Click);
  grid->addWidget(Edit1, 4, 1);
  grid->addWidget(BitBtn2, 4, 2);

  caption(5);
  Edit2 = new QLineEdit(this);
  // Read-only, so the logo file changes only through BitBtn1Click or BitBtn2Click.
  Edit2->setReadOnly(true);
  Edit2->setMaxLength(kTextCapacity);
  BitBtn1 = new QPushButton(QStringLiteral("..."), this);
  connect(BitBtn1, &QPushButton::clicked, this, &TOptionsDlg::BitBtn1Click);
  grid->addWidget(Edit2, 5, 1);
  grid->addWidget(BitBtn1, 5, 2);
  Image1 = new QLabel(this);
  Image1->setFixedSize(kLogoPreview);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  grid->addWidget(Image1, 6, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);

  OKBtn = new QPushButton(this);
  // As the default button, OK is triggered by pressing Enter.
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &TOptionsDlg::OKBtnClick);
  CancelBtn = new QPushButton(this);
  // Cancel leaves values_ as it was handed in.
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
}

void TOptionsDlg::RetranslateUi() {
  setWindowTitle(Text(u"Caption"));
  // Six keys for the six labels that BuildUi creates, so the loop stays inside this array.
  const char16_t* captions[] = {u"Label1", u"Label2", u"Label3", u"Label4", u"Label5", u"Label6"};
  for (std::size_t i = 0; i < labels_.size(); ++i)
    labels_[i]->setText(Text(captions[i]));
  sBitBtn1->setText(Text(u"sBitBtn1"));
  BitBtn2->setText(Text(u"BitBtn2"));
  OKBtn->setText(Text(u"OKBtn"));
  CancelBtn->setText(Text(u"CancelBtn"));
  // Each port's text is "name: device", plus a note for a port the system does not list. It is
  // rebuilt here so that a language switch reaches it too.
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    const PortListEntry& p = ports_[i];
    QString text = p.port_name + QStringLiteral(": ") + p.device;
    if (!p.listed) text += u' ' + Text(u"PortNotListed");
    ComboBox1->setItemText(static_cast<int>(i), text);
  }
}

void TOptionsDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TOptionsDlg::FillPorts() {
  // Without a lister the system list is empty, and only the current port can appear.
  const QList<SerialPortEntry> system =
      context_.list_ports ? context_.list_ports() : QList<SerialPortEntry>();
  ports_ = BuildPortList(system, values_.port, context_.port_exists);
  ComboBox1->clear();
  for (const PortListEntry& p : ports_)
    ComboBox1->addItem(AvailabilityIcon(p.available), {});
  RetranslateUi();
  // Gives -1, meaning no selection, when the port is empty or is in the list under neither its
  // device path nor its name.
  ComboBox1->setCurrentIndex(IndexOfPort(ports_, values_.port));
}

void TOptionsDlg::OKBtnClick() {
  const int index = ComboBox1->currentIndex();
  // When no entry is selected the port becomes empty.
  values_.port = index >= 0 && index < static_cast<int>(ports_.size())
                     ? ports_[static_cast<std::size_t>(index)].device
                     : QString();
  // An empty folder field keeps the previous folder.
  if (!DirectoryEdit1->text().isEmpty()) values_.data_dir = DirectoryEdit1->text();
  // Text the parser rejects counts as 0, and so does an empty field.
  values_.temperature_offset = ParseTemperatureOffset(TempDiffEdit->text(), QLocale()).value_or(0);
  // Turns the 0-based combo index back into a language number starting at 1.
  values_.language = ComboBox2->currentIndex() + 1;
  values_.logo = Edit2->text().left(kTextCapacity);
  values_.company = Edit1->text().left(kTextCapacity);
  accept();
}

// Passes every entry to the search, including the current port added by hand. A device the search
// finds that is not in the list leaves the selection unchanged.
void TOptionsDlg::sBitBtn1Click() {
  if (!context_.search) return;
  QList<SerialPortEntry> ports;
  for (const PortListEntry& p : ports_)
    ports.append({p.port_name, p.device});
  const std::optional<QString> found = context_.search(ports);
  if (!found) return;
  const int index = IndexOfPort(ports_, *found);
  if (index >= 0) ComboBox1->setCurrentIndex(index);
}

void TOptionsDlg::ChooseFolder() {
  FilePrompt prompt;
  prompt.kind = FilePrompt::Kind::Folder;
  prompt.caption = Text(u"FolderCaption");
  prompt.directory = DirectoryEdit1->text();
  const QStringList chosen = context_.prompts->AskFiles(prompt);
  // A cancelled prompt or an empty path leaves the folder as it was.
  if (chosen.isEmpty() || chosen.front().isEmpty()) return;
  DirectoryEdit1->setText(chosen.front());
  DirectoryEdit1->setCursorPosition(0);
}

void TOptionsDlg::BitBtn1Click() {
  FilePrompt prompt;
  prompt.kind = FilePrompt::Kind::Open;
  prompt.caption = Text(u"LogoCaption");
  prompt.file_name = Edit2->text();
  prompt.filter = Text(u"PictureFiles") + u' ' + PictureFilter();
  const QStringList chosen = context_.prompts->AskFiles(prompt);
  // A cancelled prompt leaves the logo and its preview as they were.
  if (chosen.isEmpty()) return;
  Edit2->setText(chosen.front());
  Edit2->setCursorPosition(0);
  ShowLogo(chosen.front());
}

// Only fills the fields with the caller's defaults; values_ takes them only on OK.
void TOptionsDlg::BitBtn2Click() {
  Edit2->setText(context_.default_logo);
  Edit1->setText(context_.default_company);
  ShowLogo(context_.default_logo);
}

void TOptionsDlg::ShowLogo(const QString& file) {
  QImageReader reader(file);
  // Applies the picture's stored orientation, so rotated photos appear upright.
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  // An empty path, a missing file or an unreadable picture all clear the preview.
  if (image.isNull()) {
    Image1->clear();
    return;
  }
  Image1->setPixmap(QPixmap::fromImage(
      image.scaled(kLogoPreview - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace dravik
