/*
 * Sends the main window's diagram to the clipboard or to the printer, and turns the STC curve into
 * text written to a file. Both diagram outputs bracket their work on the large plot the same way:
 * PrepareLargePlot with a style, use of LargePlot, then ReleaseLargePlot.
 */
#include "app/reports/diagram_outputs.h"

#include "app/main_window/main_diagram.h"
#include "measurement/number_format.h"
#include "platform/whole_file_writer.h"
#include "plot/print_dialog.h"

namespace dravik {

namespace {

// Every '.' in the formatted number becomes `point`, for example 35.0 with ',' gives "35,0".
QString Fixed(double value, int decimals, QChar point) {
  QString text = FormatFixed(value, decimals);
  text.replace(u'.', point);
  return text;
}

}  // namespace

DiagramOutputStyle ClipboardPictureStyle() {
  DiagramOutputStyle style;
  style.line_width = 4;
  style.marker_size = 10;
  style.marker_border = 2;
  // Markers go only on the measured points.
  style.measured_markers_only = true;
  return style;
}

void CopyDiagramToClipboard(MainDiagram& diagram) {
  diagram.PrepareLargePlot(ClipboardPictureStyle());
  diagram.LargePlot().CopyToClipboardBitmap();
  diagram.ReleaseLargePlot();
}

bool PrintDiagram(MainDiagram& diagram, TMFPrintDlg* dialog) {
  // The print preview redraws the plot while it is shown: the copies stay on it till then.
  diagram.PrepareLargePlot({});
  const bool printed = PrintXYPlot(&diagram.LargePlot(), dialog);
  diagram.ReleaseLargePlot();
  return printed;
}

QByteArray StcCurveText(const TheoKurveArray& curve, QChar decimal_point) {
  QString text = QStringLiteral("   U@STC/V\t   I@STC/A\r\n");
  // Each point gives one line. For example U 35.0 and I 8.5 with ',' give "35,0", a TAB, "8,50"
  // and CR LF.
  for (const TheoPunkt& p : curve) {
    text += Fixed(p.U, 1, decimal_point) + u'\t' + Fixed(p.I, 2, decimal_point) +
            QStringLiteral("\r\n");
  }
  // Apart from the separator the text is ASCII; it is written as Latin-1 bytes.
  return text.toLatin1();
}

bool WriteTextFile(const QString& path, const QByteArray& text, QString& error) {
  WholeFileWriter file(path);
  // The first failing step stops the chain, so Commit is reached only after the whole text was
  // written.
  if (!file.Open() || !file.Write(text) || !file.Commit()) {
    error = file.ErrorString();
    return false;
  }
  return true;
}

}  // namespace dravik
