#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace dravik {

class MeasurementState;

// The rules of the main diagram that need no plot: fixed axis ranges, tick label formats,
// the title line and the hit test of the measured curve.

// Axis maxima of the diagram when it does not scale itself: voltage V (multiples of 5 from 5 V
// on, whole volts below), current A (whole amperes) and power V * A. All start at 0.
struct DiagramRanges {
  double voltage = 1;
  double current = 1;
  double power = 1;
};

// The voltage maximum for a largest voltage: the smallest multiple of 5 (from 5) that reaches
// it when it is 5 or more, else the smallest whole number from 1. Not a number counts as 0.
double VoltageAxisMax(double largest);
// The smallest whole number from 1 that reaches `largest`.
double CurrentAxisMax(double largest);

// The fixed ranges for the measurement shown: its largest voltage and current, raised by the
// curves that are switched on (STC with the model curve, nominal, NOCT) and by every measured
// point with a voltage or a current.
DiagramRanges FixedDiagramRanges(const MeasurementState& state);

// Tick label format for an axis spanning `span`: "0", "0.0", "0.00", "0.000", "0.0e-00", or
// empty for the general number format.
QString TickLabelFormat(double span);
// The label of a tick at `value` on an axis spanning `span`, with `decimal_point`.
QString DiagramTickLabel(double span, double value, QChar decimal_point);

// The diagram's title from the remark: its first line when that holds more than a blank,
// else its second line when that does, else nothing. Lines end at a carriage return.
QString DiagramTitle(QStringView remark);

// Whether pixel (X, Y) lies within `tolerance` pixels (at least 1) of the segment
// (x1, y1)-(x2, y2). The bounding box is widened by the tolerance, so that horizontal and
// vertical segments are hit too.
bool PointNearSegment(int X, int Y, int x1, int y1, int x2, int y2, int tolerance);

// Status panel text of the cursor read-out: ": U=..V  I=..A" with the locale's separator.
QString CursorReadout(double voltage, double current, QChar decimal_point);

}  // namespace dravik
