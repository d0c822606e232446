#pragma once

class QWidget;

namespace dravik {

// Places a window that is about to open over the middle of the window it belongs to (its
// parent's window; the screen's middle without one), shrunk where needed and moved so that
// it lies wholly on that screen's free area, its frame included.
void PlaceOverOwner(QWidget& window);

}  // namespace dravik
