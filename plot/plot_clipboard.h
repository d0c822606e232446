#pragma once

#include <QByteArray>
#include <QImage>

namespace dravik {

class Tsp_XYPlot;

// The plot drawn at its own size into a picture, as the clipboard copies take it.
QImage RenderPlotImage(Tsp_XYPlot& plot);
QByteArray RenderPlotPng(Tsp_XYPlot& plot);
QByteArray RenderPlotSvg(Tsp_XYPlot& plot);

}  // namespace dravik
