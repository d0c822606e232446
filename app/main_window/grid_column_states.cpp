/*
 * Turns a grid's column layout into the settings text "order;widths;hidden" and back. FromString
 * accepts a text only if it fits the given column count and describes a valid layout.
 */
#include "app/main_window/grid_column_states.h"

#include <QStringList>
#include <algorithm>

namespace dravik {

namespace {

constexpr int kMaxWidth = 999;

QString Join(const std::vector<int>& values) {
  QStringList parts;
  for (int v : values)
    parts.append(QString::number(v));
  return parts.join(u',');
}

// Requires exactly `count` comma-separated integers, with blanks around each allowed. "1, 2" is
// accepted for count 2, while "1,,2" or "1,x" gives nothing.
std::optional<std::vector<int>> Numbers(const QString& text, int count) {
  const QStringList parts = text.split(u',');
  if (parts.size() != count) return std::nullopt;
  std::vector<int> values;
  for (const QString& part : parts) {
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    values.push_back(v);
  }
  return values;
}

}  // namespace

QString GridColumnStates::ToString() const {
  std::vector<int> flags;
  for (bool h : hidden)
    flags.push_back(h ? 1 : 0);
  // Always writes all three parts, while FromString also accepts a text without the hidden part.
  return Join(order) + u';' + Join(widths) + u';' + Join(flags);
}

std::optional<GridColumnStates> GridColumnStates::FromString(const QString& text, int columns) {
  const QStringList parts = text.split(u';');
  if (parts.size() < 2 || parts.size() > 3 || columns < 1) return std::nullopt;
  const auto order = Numbers(parts[0], columns);
  const auto widths = Numbers(parts[1], columns);
  if (!order || !widths) return std::nullopt;
  // The order must be a permutation of 0..columns-1. "0,2,2" sorts to 0,2,2 and fails at index 1,
  // which catches both duplicates and numbers out of range.
  std::vector<int> sorted = *order;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < columns; ++i) {
    if (sorted[static_cast<std::size_t>(i)] != i) return std::nullopt;
  }
  if (order->front() != 0) return std::nullopt;
  for (int w : *widths) {
    if (w < 1 || w > kMaxWidth) return std::nullopt;
  }
  GridColumnStates states;
  states.order = *order;
  states.widths = *widths;
  states.hidden.assign(static_cast<std::size_t>(columns), false);
  if (parts.size() == 3) {
    const auto flags = Numbers(parts[2], columns);
    if (!flags) return std::nullopt;
    for (int i = 0; i < columns; ++i)
      states.hidden[static_cast<std::size_t>(i)] = (*flags)[static_cast<std::size_t>(i)] != 0;
  }
  // A stored flag of 1 for column 0 is overridden.
  states.hidden[0] = false;  // the titles stay
  return states;
}

}  // namespace dravik
