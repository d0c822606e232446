#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "plot/line_attr.h"
#include "plot/plot_types.h"

class QPainter;

namespace dravik {

class Tsp_XYPlot;
class Tsp_Axis;

enum Tsp_WhatXAxis : std::uint8_t { dsxBottom, dsxTop };
enum Tsp_WhatYAxis : std::uint8_t { dsyLeft, dsyRight };

// The data of a plot. A series belongs to its owner (a window), not to the plot: it joins a
// plot through SetPlot and leaves it when it is destroyed, and it forgets a plot that is
// destroyed first.
class Tsp_DataSeries {
 public:
  Tsp_DataSeries();
  Tsp_DataSeries(const Tsp_DataSeries&) = delete;
  Tsp_DataSeries& operator=(const Tsp_DataSeries&) = delete;
  virtual ~Tsp_DataSeries();

  Tsp_XYPlot* Plot() const { return plot_; }
  void SetPlot(Tsp_XYPlot* value);
  Tsp_WhatXAxis XAxis() const { return wxa_; }
  void SetXAxis(Tsp_WhatXAxis value);
  Tsp_WhatYAxis YAxis() const { return wya_; }
  void SetYAxis(Tsp_WhatYAxis value);
  // The axes of the plot that this series is drawn on (none without a plot).
  Tsp_Axis* XAxisObj() const;
  Tsp_Axis* YAxisObj() const;
  // Legend text: changing it repaints nothing (legends are drawn by the owners).
  QString Legend() const { return legend_; }
  void SetLegend(const QString& value);
  // An inactive series keeps its data but is neither drawn nor counted by automatic scaling.
  bool Active() const { return active_; }
  void SetActive(bool value);

  // Draws the series on the plot's drawing canvas.
  virtual void Draw() = 0;
  // Least and greatest finite coordinates; false when the series has none.
  virtual bool GetXMin(double& v) = 0;
  virtual bool GetXMax(double& v) = 0;
  virtual bool GetYMin(double& v) = 0;
  virtual bool GetYMax(double& v) = 0;
  // A sample of the series' look in the rectangle MR of a legend.
  virtual void DrawLegendMarker(QPainter& LCanvas, PlotRect MR) {}

  // Draw last (on top) or first; no repaint.
  void BringToFront();
  void SendToBack();

 protected:
  virtual void LegendChanged() {}
  // kind 0: the data changed (re-scale and repaint); kind 1: only the look changed.
  void NotifyPlot(int kind);

 private:
  friend class Tsp_XYPlot;
  void PlotDestroyed() { plot_ = nullptr; }

  Tsp_XYPlot* plot_ = nullptr;
  Tsp_WhatXAxis wxa_ = dsxBottom;
  Tsp_WhatYAxis wya_ = dsyLeft;
  bool active_ = true;
  QString legend_;
};

// A series of X/Y pairs of doubles with a cached bounding box. Storage grows in steps of 32
// points; Capacity() is the highest index the storage holds.
class Tsp_XYDataSeries : public Tsp_DataSeries {
 public:
  Tsp_XYDataSeries();
  ~Tsp_XYDataSeries() override;

  int Count() const { return pn_; }
  int Capacity() const { return capacity_; }
  // Stored values; NaN for an index outside 0 .. Count() - 1.
  double GetX(int i) const;
  double GetY(int i) const;

  // While locked, data changes request no repaint; unlocking re-scales and repaints once.
  bool LockInvalidate() const { return lock_invalidate_; }
  void SetLockInvalidate(bool value);

  Tsp_LineAttr* LineAttr() { return line_attr_.get(); }
  const Tsp_LineAttr* LineAttr() const { return line_attr_.get(); }
  void SetLineAttr(const Tsp_LineAttr& value);

  // The canvas drawing goes to: the plot's drawing canvas while the series is drawn.
  QPainter* Canvas() const { return canvas_; }

  void AddXY(double aX, double aY);
  // Appends n points from two arrays of n doubles each.
  void AddXYArrays(const double* pX, const double* pY, int n);
  // Inserts before index i (i = Count() appends); other indexes change nothing.
  void InsertXY(int i, double aX, double aY);
  void ReplaceXY(int i, double aX, double aY);
  void Delete(int i);
  // Deletes fromi .. toi (swapped when reversed), cut at the end of the data.
  void DeleteRange(int fromi, int toi);
  // Empties the series; the storage keeps its size.
  void Clear();
  // Sizes the storage for C points; below Count() the series is cut.
  void SetCapacity(int C);
  // Sizes the storage to the data (it may shrink).
  void AdjustCapacity();

  bool GetXMin(double& v) override;
  bool GetXMax(double& v) override;
  bool GetYMin(double& v) override;
  bool GetYMax(double& v) override;

 protected:
  // The attributes changed: repaint the field.
  virtual void AttrChanged(void* sender);
  bool CanRedraw() const;
  void DataChanged();
  // Stores a point at the end, growing the storage and extending the cache.
  void StorePoint(double aX, double aY);
  void SetCanvas(QPainter* canvas) { canvas_ = canvas; }

  std::vector<double> XV;
  std::vector<double> YV;

 private:
  void Resize(int highest_index);
  void Grow() { Resize(capacity_ + kStep); }
  void GrowFor(int n);
  void ExtendMinMax(double x, double y);
  void CalcMinMax();
  bool EnsureMinMax();

  static constexpr int kStep = 32;
  QPainter* canvas_ = nullptr;
  int pn_ = 0;
  int capacity_ = kStep;
  // The cache counts finite coordinates only; has_x_/has_y_ say whether there are any.
  double xmin_ = 0, xmax_ = 0, ymin_ = 0, ymax_ = 0;
  bool has_x_ = false, has_y_ = false;
  bool valid_min_max_ = false;
  std::unique_ptr<Tsp_LineAttr> line_attr_;
  bool lock_invalidate_ = false;
};

}  // namespace dravik
