// Rectangles of 16-bit sides.
#include "platform/PlatformOps.h"

// Empty when it encloses no point; a missing rectangle is empty too.
bool lvp::HostIsRectEmpty(const lv::Rect* rect) {
  return !rect || rect->bottom <= rect->top || rect->right <= rect->left;
}
