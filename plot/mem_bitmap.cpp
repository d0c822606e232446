/*
 * Owns an off-screen image sized to the plot; Recreate releases and reallocates it, and a new
 * image starts white.
 */
#include "plot/mem_bitmap.h"

namespace dravik {

Tsp_MemBitmap::Tsp_MemBitmap(int width, int height) : width_(width), height_(height) {
  Allocate();
}

void Tsp_MemBitmap::Recreate(int width, int height) {
  Release();
  width_ = width;
  height_ = height;
  Allocate();
}

void Tsp_MemBitmap::Allocate() {
  // A non-positive size leaves the image null.
  if (width_ <= 0 || height_ <= 0) return;
  image_ = QImage(width_, height_, QImage::Format_ARGB32_Premultiplied);
  if (!image_.isNull()) image_.fill(Qt::white);
}

void Tsp_MemBitmap::Release() {
  lost_ = true;
  image_ = QImage();
}

}  // namespace dravik
