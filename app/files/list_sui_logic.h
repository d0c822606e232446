#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/files/file_reader_services.h"
#include "measurement/measurement_state.h"
#include "plot/xy_line.h"
#include "plot/xy_plot.h"

namespace dravik {

// One file of the gallery: its name and the picture of its curve.
struct GalleryItem {
  QString name;
  QImage picture;
  QString tip;  // the key values, shown when the mouse rests on the item
};

// The thumbnail gallery without its window: the scan of a folder into small pictures of the
// curves, drawn by a plot core, and the tip of an item. Files are read into a measurement
// state of its own.
class TListSUILogic {
 public:
  static constexpr int kPictureWidth = 120;
  static constexpr int kPictureHeight = 80;
  static constexpr int kAskAfter = 100;

  explicit TListSUILogic(MainWindowServices& main);

  // Reads every measurement file of `folder`: an item for each one with points, sorted by
  // name. When a file follows the 100th one read, "MoreThan100Files" is asked once; any
  // answer but Yes ends the scan there. `progress` gets the count every 100 files (0 too).
  struct Scan {
    std::vector<GalleryItem> items;
    int files_read = 0;
  };
  Scan ScanFolder(const QString& folder, const std::function<void(int)>& progress = {});

  // The curve of the state's measurement as the gallery shows it.
  QImage Picture(const MeasurementState& state);
  // Loads the state's measurement into the hidden plot (axes, captions, series).
  void LocalDrawCanvas(const MeasurementState& state);
  // The tip of a file: name, Voc, Isc, Pm, temperatures, irradiance; "" when unreadable.
  QString InfoTip(const QString& path);
  QString InfoTipOf(const MeasurementState& state, const QString& name) const;

  Tsp_XYPlot& Plot() { return plot_; }
  QString Text(QStringView id) const;

 private:
  MainWindowServices& main_;
  FileReaderServices reader_services_;
  MeasurementState state_;
  Tsp_XYPlot plot_;  // sp_XYPlot3
  Tsp_XYLine line_;  // List_sp_XYLine3
};

}  // namespace dravik
