/*
 * Keeps the cell array together with what views need to follow it. Scrolls and fills change the
 * bytes first, then raise the change counter; a scroll also records its region until TakeScrolls
 * collects it.
 */
#include "screen/video_mem.h"

#include <cstring>

namespace natter::screen {

VideoMem::VideoMem() {
  // A freshly started adapter shows blanks in light grey on black.
  for (int n = 0; n < kCellCount; ++n) {
    // Written directly, so a new screen starts with its change counter at 0.
    bytes_[2 * n] = ' ';
    bytes_[2 * n + 1] = 0x07;
  }
}

void VideoMem::ScrollUp(const Rect& r, std::uint8_t attr) {
  const int width = r.x2 - r.x1 + 1;
  if (width == kColumns) {
    // Whole rows lie one after the other: one move.
    std::memmove(&bytes_[2 * CellNumber(1, r.y1)], &bytes_[2 * CellNumber(1, r.y1 + 1)],
                 2 * static_cast<std::size_t>(kColumns) * static_cast<std::size_t>(r.y2 - r.y1));
  }
  // Goes from top to bottom so that each row is copied up before the next step overwrites it.
  // Cells beside the region stay untouched.
  for (int row = r.y1; width != kColumns && row < r.y2; ++row) {
    std::memmove(&bytes_[2 * CellNumber(r.x1, row)], &bytes_[2 * CellNumber(r.x1, row + 1)],
                 2 * static_cast<std::size_t>(width));
  }
  // A one-row region moves nothing above and is only blanked here.
  std::uint8_t* cell = &bytes_[2 * CellNumber(r.x1, r.y2)];
  const std::uint8_t blank[2] = {' ', attr};
  for (int i = 0; i < width; ++i) std::memcpy(cell + 2 * i, blank, 2);
  if (pending_scrolls_ == 0 || scroll_region_ == r) {
    ++pending_scrolls_;
  } else {
    pending_scrolls_ = -1;  // mixed regions: the view must redraw by cells
  }
  scroll_region_ = r;
  ++changes_;
}

void VideoMem::Fill(const Rect& r, std::uint8_t attr) {
  for (int row = r.y1; row <= r.y2; ++row) {
    for (int col = r.x1; col <= r.x2; ++col) {
      const int n = CellNumber(col, row);
      bytes_[2 * n] = ' ';
      bytes_[2 * n + 1] = attr;
    }
  }
  ++changes_;
}

// Taking resets the count but not the region, so a second call with no scroll between returns 0. A
// null last_region skips the copy.
int VideoMem::TakeScrolls(Rect* last_region) {
  const int n = pending_scrolls_;
  if (last_region != nullptr) *last_region = scroll_region_;
  pending_scrolls_ = 0;
  return n;
}

}  // namespace natter::screen
