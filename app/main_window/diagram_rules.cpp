/*
 * Derives the diagram's axis ends from the measured points and whichever theory curves are shown,
 * and gives tick label formats, the diagram title from the remark, a hit test for drawn segments
 * and the cursor readout.
 */
#include "app/main_window/diagram_rules.h"

#include <algorithm>
#include <cmath>

#include "measurement/measurement_state.h"
#include "measurement/number_format.h"

namespace dravik {

namespace {

// Axis ends far beyond any instrument's range are not worth a loop or a label.
constexpr double kLargestAxisEnd = 1e9;

// Non-finite values count as 0, and anything above 1e9 is cut to 1e9.
double Usable(double value) {
  if (!std::isfinite(value)) return 0;
  return std::min(value, kLargestAxisEnd);
}

// Only raises, and ignores NaN and infinities.
void Raise(double& largest, double value) {
  if (std::isfinite(value) && value > largest) largest = value;
}

void RaiseByCurve(double& u_max, double& i_max, const TheoKurveArray& curve) {
  for (const TheoPunkt& p : curve) {
    Raise(u_max, p.U);
    Raise(i_max, p.I);
  }
}

QString Padded(double value, int width, int decimals, QChar decimal_point) {
  QString text = FormatFixed(value, decimals);
  text.replace(QLatin1Char('.'), decimal_point);
  return text.rightJustified(width, QLatin1Char(' '));
}

}  // namespace

// From 5 on, up to the next multiple of 5 (12.3 → 15); below that, up to the next whole number but
// at least 1 (3.2 → 4, 0 → 1).
double VoltageAxisMax(double largest) {
  const double u = Usable(largest);
  if (u >= 5) return 5 * std::ceil(u / 5);
  return std::max(1.0, std::ceil(u));
}

// Next whole number, at least 1: 0.4 → 1, 7.2 → 8.
double CurrentAxisMax(double largest) {
  return std::max(1.0, std::ceil(Usable(largest)));
}

DiagramRanges FixedDiagramRanges(const MeasurementState& s) {
  double u_max = s.Max_U;
  double i_max = s.Max_I;
  if (!std::isfinite(u_max)) u_max = 0;
  if (!std::isfinite(i_max)) i_max = 0;
  if (s.Show_STCGraph) {
    Raise(u_max, s.Uoc0);
    Raise(i_max, s.Isc0);
    RaiseByCurve(u_max, i_max, s.TheoKurve);
    RaiseByCurve(u_max, i_max, s.TheoKurve0);
  }
  if (s.Show_Nenn) RaiseByCurve(u_max, i_max, s.NennKurve);
  if (s.Show_NOCT) RaiseByCurve(u_max, i_max, s.NOCTKurve);
  const MessDatenTyp02& m = s.MessDaten02;
  for (int i = 0; i <= s.LastPoint(); ++i) {
    const float u = m.Wert_U[i];
    const float c = m.Wert_I[i];
    // Points where both values are at or below zero do not widen the axes.
    if (u > 0 || c > 0) {
      Raise(u_max, u);
      Raise(i_max, c);
    }
  }
  DiagramRanges r;
  r.voltage = VoltageAxisMax(u_max);
  r.current = CurrentAxisMax(i_max);
  // The power axis is the product, e.g. 15 V × 8 A → 120.
  r.power = r.voltage * r.current;
  return r;
}

QString TickLabelFormat(double span) {
  if (span > 10) return QStringLiteral("0");
  if (span > 2) return QStringLiteral("0.0");
  if (span > 0.5) return QStringLiteral("0.00");
  if (span > 0.05) return QStringLiteral("0.000");
  // Spans of 0.005 or less get an empty format.
  if (span > 0.005) return QStringLiteral("0.0e-00");
  return {};
}

QString DiagramTickLabel(double span, double value, QChar decimal_point) {
  return FormatFloat(TickLabelFormat(span), value, decimal_point);
}

QString DiagramTitle(QStringView remark) {
  const qsizetype cr = remark.indexOf(u'\r');
  const QStringView first = cr < 0 ? remark : remark.left(cr);
  // The first line is used when it compares above a single space, so "" and " " fall through to
  // the second line, which is taken to start after "\r\n".
  if (first.compare(u" ") > 0) return first.toString();
  if (cr < 0) return {};
  // The second line starts after the line feed that follows the carriage return.
  QStringView rest = remark.mid(std::min(cr + 2, remark.size()));
  const qsizetype next = rest.indexOf(u'\r');
  if (next >= 0) rest = rest.left(next);
  return rest.compare(u" ") > 0 ? rest.toString() : QString();
}

bool PointNearSegment(int X, int Y, int x1, int y1, int x2, int y2, int tolerance) {
  const int t = std::max(tolerance, 1);
  if (X < std::min(x1, x2) - t || X > std::max(x1, x2) + t) return false;
  if (Y < std::min(y1, y2) - t || Y > std::max(y1, y2) + t) return false;
  // Rotates the point into the segment's frame: u along it, v across it; a hit lies within t
  // across and from −t to length+t along, e.g. segment (0,0)–(10,0), t=2: (5,1) hits, (13,0) fails
  // the box test.
  const double a = std::atan2(static_cast<double>(y2 - y1), static_cast<double>(x2 - x1));
  const double c = std::cos(a);
  const double s = std::sin(a);
  const long u = std::lround((X - x1) * c + (Y - y1) * s);
  const long v = std::lround((Y - y1) * c - (X - x1) * s);
  const long length = std::lround((x2 - x1) * c + (y2 - y1) * s);
  return -t < v && v < t && -t < u && u < length + t;
}

// Voltage with 1 decimal and current with 2, each padded to at least 3 characters, with the given
// decimal point replacing ".".
QString CursorReadout(double voltage, double current, QChar decimal_point) {
  return QStringLiteral(": U=") + Padded(voltage, 3, 1, decimal_point) + QStringLiteral("V  I=") +
         Padded(current, 3, 2, decimal_point) + QStringLiteral("A");
}

}  // namespace dravik
