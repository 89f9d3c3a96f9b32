// VideoMem: the 80x25 text screen as Natter owns it.
//
// Cells are stored row-major, two bytes each (character, then attribute),
// exactly as a colour text adapter lays them out: cell (col, row), both
// counted from 1, is number (row - 1) * 80 + (col - 1). The attribute holds
// the foreground in bits 0-3, the background in bits 4-6 and blink in bit 7.
//
// This array is the truth of what the screen shows. Terminal backends are
// views of it; they learn what changed from the change counter and from the
// record of window scrolls, and never write into it themselves.
//
// `font_loaded` models the adapter's character generator: before the
// program's font is loaded, codes 30h-39h and 80h-FFh have their code page 437
// shapes; after it, digits and letters show in the glyph code's shapes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace natter::screen {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kCellCount = kColumns * kRows;

struct Rect {
  int x1 = 1, y1 = 1, x2 = kColumns, y2 = kRows;  // inclusive, 1-based
  friend bool operator==(const Rect&, const Rect&) = default;
};

class VideoMem {
 public:
  VideoMem();
  VideoMem(const VideoMem&) = delete;
  VideoMem& operator=(const VideoMem&) = delete;

  // Cell number (row - 1) * 80 + (col - 1). REQUIRES: 0 <= n < kCellCount.
  std::uint8_t Char(int n) const { return bytes_[2 * n]; }
  std::uint8_t Attr(int n) const { return bytes_[2 * n + 1]; }
  void SetChar(int n, std::uint8_t c) {
    bytes_[2 * n] = c;
    ++changes_;
  }
  // Characters of the `Count` cells from number n. REQUIRES: they are all
  // on the screen.
  template <int Count>
  void SetChars(int n, const std::uint8_t* chars) {
    std::uint8_t* cell = bytes_.data() + 2 * n;
    for (int i = 0; i < Count; ++i) cell[2 * i] = chars[i];
    ++changes_;
  }
  // Characters of the `count` cells from number n, and with `set_attr`
  // their attribute `attr` too; one change. REQUIRES: they are all on the
  // screen.
  void SetRun(int n, const std::uint8_t* chars, int count, bool set_attr, std::uint8_t attr) {
    if (count <= 0) return;
    std::uint8_t* cell = bytes_.data() + 2 * n;
    const std::uint8_t* const end = chars + count;
    // Runs are short (a typed key changes one or two cells): a plain loop.
    if (set_attr) {
      for (; chars != end; ++chars, cell += 2) {
        cell[0] = *chars;
        cell[1] = attr;
      }
    } else {
      for (; chars != end; ++chars, cell += 2) cell[0] = *chars;
    }
    ++changes_;
  }
  void SetAttr(int n, std::uint8_t a) {
    bytes_[2 * n + 1] = a;
    ++changes_;
  }
  static constexpr int CellNumber(int col, int row) { return (row - 1) * kColumns + (col - 1); }

  // The raw 4000 bytes, character and attribute interleaved.
  const std::uint8_t* Bytes() const { return bytes_.data(); }

  // Moves the rows of `r` up by one and fills its bottom row with spaces in
  // attribute `attr`. Recorded so that a view can scroll instead of redrawing.
  void ScrollUp(const Rect& r, std::uint8_t attr);
  // Fills `r` with spaces in `attr`.
  void Fill(const Rect& r, std::uint8_t attr);

  // Grows by at least one with every change; views compare it to skip work.
  std::uint64_t Changes() const { return changes_; }
  // Scrolls since the counter was last taken; a view that does not use them
  // may ignore them.
  int TakeScrolls(Rect* last_region);

  bool FontLoaded() const { return font_loaded_; }
  void SetFontLoaded(bool loaded) {
    font_loaded_ = loaded;
    ++changes_;
  }

 private:
  std::array<std::uint8_t, 2 * kCellCount> bytes_{};
  std::uint64_t changes_ = 0;
  int pending_scrolls_ = 0;
  Rect scroll_region_{};
  bool font_loaded_ = false;
};

// Loads the program's glyphs into the cells' character generator. Loading
// again gives the same result; nothing ever unloads them.
inline void LoadFont(VideoMem& v) { v.SetFontLoaded(true); }

}  // namespace natter::screen
