#pragma once

#include <QString>
#include <memory>

#include "plot/line_attr.h"
#include "plot/scale.h"

namespace dravik {

class Tsp_XYPlot;

// One of the four axes of a plot: a scale with a caption, a margin, a grid, automatic ends,
// a kept range for un-zooming, and labels that pass through the plot's OnGetTickLabel.
class Tsp_Axis : public Tsp_Scale {
 public:
  Tsp_Axis(int flags, Tsp_XYPlot* plot);
  ~Tsp_Axis() override;

  Tsp_XYPlot* Plot() const { return plot_; }

  int Margin() const { return margin_; }
  void SetMargin(int value);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& value);
  // The caption holds a character above the blank, so it is drawn.
  bool DrawCaption() const { return draw_caption_; }

  // Setting an end switches it to manual and forgets the kept range.
  void SetMin(double aMin);
  void SetMax(double aMax);
  void SetMinMax(double aMin, double aMax);
  // Shifts the range by aDelta value units; both ends become manual.
  void MoveMinMax(double aDelta);

  // Reads the number of ticks computed; sets the number asked for (at most 21).
  int TicksCount() const { return TickCount(); }
  void SetTicksCount(int value);
  void SetLabelFormat(const QString& value);

  // Copies the given attributes when they differ (silently: the copy itself does not repaint).
  void SetLineAttr(const Tsp_LineAttr& value);
  Tsp_LineAttr* GridAttr() { return grid_.get(); }
  const Tsp_LineAttr* GridAttr() const { return grid_.get(); }
  void SetGridAttr(const Tsp_LineAttr& value);

  bool AutoMin() const { return GetScaleFlag(kFlagAutoMin); }
  void SetAutoMin(bool v) { SetScaleFlag(kFlagAutoMin, v); }
  bool AutoMax() const { return GetScaleFlag(kFlagAutoMax); }
  void SetAutoMax(bool v) { SetScaleFlag(kFlagAutoMax, v); }
  bool LabelAsDataTime() const { return GetScaleFlag(kFlagLabelDateTime); }
  void SetLabelAsDataTime(bool v) { SetScaleFlag(kFlagLabelDateTime, v); }

  // The range kept for un-zooming (zoom and pan keep it, a click restores it).
  bool MinMaxStored() const { return min_max_stored_; }
  void StoreMinMax();
  void RestoreMinMax();

  // Takes flags, line, tick settings, label format, margin, caption, range and attributes of
  // `source`; requests no repaint.
  void Assign(const Tsp_Axis& source);
  void AssignTo(Tsp_Axis& dest) const { dest.Assign(*this); }

  QString GetTickLabel(int i) override;

 protected:
  void FlagChanged(int index) override;

 private:
  void InvalidatePlot();
  void HookAttributes();

  double s_min_ = 0;
  double s_max_ = 0;
  int margin_ = 4;
  QString caption_;
  bool draw_caption_ = false;
  Tsp_XYPlot* plot_;
  std::unique_ptr<Tsp_LineAttr> grid_;
  bool min_max_stored_ = false;
};

}  // namespace dravik
