#include "editor/line_editor.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>

#include "editor/number_run.h"
#include "lettering/glyph_code.h"
#include "lettering/shaping.h"
#include "platform/keyboard.h"
#include "screen/windows.h"

namespace natter::editor {
namespace {

// A letter that joins neither neighbour (hamza) breaks the line as a space
// does: the letters beside it must lose their joins towards it, which the
// form a typed letter is given cannot do.
bool TypesAsBreak(std::uint8_t c) {
  if (!lettering::IsLetter(c)) return true;
  const lettering::PersianLetter* letter = lettering::LetterOf(c);
  return letter != nullptr && letter->joining == lettering::Joining::kNone;
}

// One call's editing state. `cursor_index_` counts characters of the line
// from the left (0: the empty cell just left of the line, n: character n);
// the invariant cursor_x_ == field_col_ - line length + cursor_index_ keeps
// the cursor on that character.
class LineEditor {
 public:
  LineEditor(platform::Platform& p, Text& line, const Text& previous, int field_col, int field_row,
             int max_len)
      : p_(p),
        line_(line),
        previous_(previous.Sub(0, kEditLineMax)),
        field_col_(field_col),
        field_row_(field_row),
        max_len_(std::min(max_len, kEditLineMax)) {}

  std::uint16_t Run(std::uint8_t prompt);

 private:
  using Action = void (LineEditor::*)();
  struct Binding {
    std::uint16_t key;
    Action action;
  };
  static const Binding kBindings[];

  std::size_t Length() const { return line_.size(); }
  void MoveCursor() { p_.Con().GotoXY(cursor_x_, cursor_y_); }
  void DrawLine(const Text& t) { screen::WriteAt(p_.Con(), field_col_, field_row_, t); }
  void DrawBlankField() {
    static constexpr std::array<std::uint8_t, kEditLineMax> kSpaces = [] {
      std::array<std::uint8_t, kEditLineMax> a{};
      a.fill(' ');
      return a;
    }();
    screen::WriteAt(p_.Con(), field_col_, field_row_, kSpaces.data(),
                    static_cast<std::size_t>(std::max(max_len_, 0)));
  }

  void InsertTyped(std::uint8_t ch);
  void NonJoiner();
  void CursorLeft();
  void CursorRight();
  void CursorHome();
  void CursorEnd();
  void DeleteAtCursor();
  void DeleteRightOfCursor();
  void ReplaceLine(const Text& t);
  void RecallPrevious() { ReplaceLine(previous_); }
  void PrependPrevious() { ReplaceLine(previous_ + line_); }
  void ClearLine() { ReplaceLine(Text()); }
  void FinishLine();

  platform::Platform& p_;
  Text& line_;
  const Text previous_;
  const int field_col_;
  const int field_row_;
  const int max_len_;
  std::size_t cursor_index_ = 0;
  int cursor_x_ = 0;
  int cursor_y_ = 0;
};

const LineEditor::Binding LineEditor::kBindings[] = {
    {platform::kKeyLeft, &LineEditor::CursorLeft},    {platform::kKeyRight, &LineEditor::CursorRight},
    {platform::kKeyHome, &LineEditor::CursorHome},    {platform::kKeyEnd, &LineEditor::CursorEnd},
    {platform::kKeyDel, &LineEditor::DeleteAtCursor}, {platform::kKeyBackspace, &LineEditor::DeleteRightOfCursor},
    {platform::kKeyF8, &LineEditor::RecallPrevious},  {platform::kKeyF9, &LineEditor::PrependPrevious},
    {platform::kKeyCtrlY, &LineEditor::ClearLine},    {platform::kKeyZwnj, &LineEditor::NonJoiner},
};

std::uint16_t LineEditor::Run(std::uint8_t prompt) {
  const std::uint8_t prompt_cells[2] = {' ', prompt};
  screen::WriteAt(p_.Con(), field_col_ + 2, field_row_, Text::FromBytes(prompt_cells, 2));
  const screen::RecordedWindow& win = screen::WindowRecord(p_.Con());
  p_.Con().GotoXY(std::min(field_col_, win.width), std::min(field_row_, win.height));
  cursor_x_ = p_.Con().WhereX();
  cursor_y_ = p_.Con().WhereY();
  cursor_index_ = 0;
  DrawBlankField();
  DrawLine(line_);
  CursorEnd();

  for (;;) {
    std::uint8_t ch = 0;
    const std::uint16_t key = platform::ReadKeyCode(p_, &ch);
    if (key >= 32 && key <= 255) {
      InsertTyped(lettering::KeyToGlyph[ch]);
      continue;
    }
    if (key == platform::kKeyEnter) {
      FinishLine();
      return platform::kKeyEnter;
    }
    if (key == platform::kKeyEsc) return platform::kKeyEsc;
    for (const Binding& b : kBindings) {
      if (b.key == key) {
        (this->*b.action)();
        break;
      }
    }
  }
}

void LineEditor::InsertTyped(std::uint8_t ch) {
  if (Length() >= static_cast<std::size_t>(max_len_)) return;
  if (std::optional<std::size_t> cursor = TypeIntoNumber(line_, cursor_index_, ch)) {
    cursor_index_ = *cursor;
    DrawLine(line_);
  } else {
    if (TypesAsBreak(ch)) {
      lettering::ShapeBreak(line_, cursor_index_);
    } else {
      ch = lettering::ShapeTyped(ch, line_, cursor_index_);
    }
    line_.Insert(cursor_index_, ch);
    // The characters left of the new one moved a cell left, and shaping
    // changed at most its neighbours; right of the old character at the
    // cursor, every cell stands as drawn.
    const std::size_t changed = std::min(cursor_index_ + 2, Length());
    screen::WriteAt(p_.Con(), field_col_ - static_cast<int>(Length() - changed), field_row_,
                    line_.data(), changed);
  }
  // The line grew by one cell on its left; the cursor keeps its character.
  cursor_x_ = field_col_ - static_cast<int>(Length()) + static_cast<int>(cursor_index_);
  MoveCursor();
}

void LineEditor::NonJoiner() {
  // It takes no cell: the letters beside the cursor take the forms a word
  // break gives them, and the next letter typed begins a new join.
  lettering::ShapeBreak(line_, cursor_index_);
  DrawLine(line_);
}

void LineEditor::CursorLeft() {
  if (cursor_index_ == 0) return;
  --cursor_index_;
  --cursor_x_;
  MoveCursor();
}

void LineEditor::CursorRight() {
  if (cursor_index_ >= Length()) return;
  ++cursor_index_;
  ++cursor_x_;
  MoveCursor();
}

void LineEditor::CursorHome() {
  cursor_index_ = Length();
  cursor_x_ = field_col_;
  MoveCursor();
}

void LineEditor::CursorEnd() {
  cursor_index_ = 0;
  cursor_x_ = field_col_ - static_cast<int>(Length());
  MoveCursor();
}

void LineEditor::DeleteAtCursor() {
  if (cursor_index_ == 0) return;
  line_.Erase(cursor_index_ - 1);
  --cursor_index_;
  DrawLine(Text(" ") + line_);
}

void LineEditor::DeleteRightOfCursor() {
  if (cursor_index_ >= Length()) return;
  EraseRightOfCursor(line_, cursor_index_);
  ++cursor_x_;
  MoveCursor();
  DrawLine(Text(" ") + line_);
}

void LineEditor::ReplaceLine(const Text& t) {
  // Recall text and line are at most 80 characters each, so F9's text is
  // whole here and a recall too long for the field is dropped, not cut.
  if (t.size() > static_cast<std::size_t>(max_len_)) return;
  DrawBlankField();
  line_ = t;
  DrawLine(line_);
  CursorEnd();
}

void LineEditor::FinishLine() {
  if (Length() >= static_cast<std::size_t>(max_len_)) return;
  lettering::ShapeEnd(line_);
  DrawLine(line_);
}

}  // namespace

std::uint16_t EditLine(platform::Platform& p, std::uint8_t prompt, Text& line, const Text& previous,
                       int field_col, int field_row, int max_len) {
  assert(max_len <= kEditLineMax && field_col - max_len >= 1 && field_col + 2 <= 80);
  assert(line.size() <= static_cast<std::size_t>(max_len));
  return LineEditor(p, line, previous, field_col, field_row, max_len).Run(prompt);
}

}  // namespace natter::editor
