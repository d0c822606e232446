#pragma once

#include <QImage>

namespace dravik {

// The off-screen picture of a buffered plot: an image in the screen's pixel format that the
// plot paints its cached layers into and copies to the window in one block.
class Tsp_MemBitmap {
 public:
  Tsp_MemBitmap(int width, int height);

  // Releases the picture and allocates one of the new size.
  void Recreate(int width, int height);

  // False when the picture could not be allocated (an empty size, no memory).
  bool Valid() const { return !image_.isNull(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // True once a picture has been released; stays true.
  bool Lost() const { return lost_; }
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }

 private:
  void Allocate();
  void Release();

  QImage image_;
  int width_ = 0;
  int height_ = 0;
  bool lost_ = false;
};

}  // namespace dravik
