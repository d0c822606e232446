#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace dravik {

// The layout of a grid's columns as the settings file keeps it: which column stands at each
// place, the width of every column and which columns are hidden. Columns are the grid's own
// (logical) numbers. As text: "order;widths;hidden", each a comma-separated list, e.g.
// "0,2,1,3,4;80,58,58,58,58;0,0,0,1,0" (the STC column moved before the measured one, the
// NOCT column hidden). The hidden part may be missing (nothing hidden).
struct GridColumnStates {
  std::vector<int> order;    // logical column at each visual place
  std::vector<int> widths;   // by logical column
  std::vector<bool> hidden;  // by logical column

  QString ToString() const;

  // The states of a grid of `columns` columns whose first column stays in front, or nothing
  // when `text` is no such layout (wrong count, no permutation, first column moved, widths
  // outside 1..999).
  static std::optional<GridColumnStates> FromString(const QString& text, int columns);
};

}  // namespace dravik
