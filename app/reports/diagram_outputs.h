#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include "app/main_window/main_diagram.h"
#include "measurement/defines.h"

namespace dravik {

class TMFPrintDlg;

// The style of the clipboard picture: curves 4 wide, the measured points 10 x 10 with a border
// of 2.
DiagramOutputStyle ClipboardPictureStyle();

// The diagram as a 2048 x 930 picture on the clipboard (no NOCT curve); the window's diagram
// stays as it is.
void CopyDiagramToClipboard(MainDiagram& diagram);

// The diagram on paper through the plot print preview; true when a page was printed.
bool PrintDiagram(MainDiagram& diagram, TMFPrintDlg* dialog);

// The STC curve as text: a header, then the 51 points as voltage (1 decimal) and current
// (2 decimals), TAB between, CR LF after every line, `decimal_point` as the separator.
QByteArray StcCurveText(const TheoKurveArray& curve, QChar decimal_point);

// Writes `text` to `path` whole or not at all; false with the reason otherwise.
bool WriteTextFile(const QString& path, const QByteArray& text, QString& error);

}  // namespace dravik
