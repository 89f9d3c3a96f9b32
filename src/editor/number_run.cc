#include "editor/number_run.h"

#include <cassert>

#include "lettering/shaping.h"

namespace natter::editor {
namespace {

constexpr std::uint8_t kSeparator = '.';

// A digit of either kind (30h-39h, 80h-89h).
bool IsNumberDigit(std::uint8_t c) { return (c >= '0' && c <= '9') || (c >= 0x80 && c <= 0x89); }

bool IsDigitAt(const Text& line, std::size_t i) { return i < line.size() && IsNumberDigit(line[i]); }

// Whether the characters left of the insertion point end a number: a digit,
// or a separator just after one.
bool NumberEndsAt(const Text& line, std::size_t cursor) {
  if (cursor == 0) return false;
  if (IsNumberDigit(line[cursor - 1])) return true;
  return line[cursor - 1] == kSeparator && cursor >= 2 && IsNumberDigit(line[cursor - 2]);
}

// One past the last character of the number that starts at line[from] (a
// digit): digits, and single separators between two digits.
std::size_t NumberEnd(const Text& line, std::size_t from) {
  std::size_t e = from;
  while (e < line.size()) {
    if (IsNumberDigit(line[e])) {
      ++e;
    } else if (line[e] == kSeparator && IsDigitAt(line, e + 1)) {
      e += 2;
    } else {
      break;
    }
  }
  return e;
}

void InsertBreak(Text& line, std::size_t at, std::uint8_t ch) {
  lettering::ShapeBreak(line, at);
  line.Insert(at, ch);
}

}  // namespace

std::optional<std::size_t> TypeIntoNumber(Text& line, std::size_t cursor, std::uint8_t ch) {
  assert(cursor <= line.size());
  const bool digit = IsNumberDigit(ch);
  if (!digit && ch != kSeparator) return std::nullopt;
  if (NumberEndsAt(line, cursor) && (digit || IsNumberDigit(line[cursor - 1]))) {
    // Inside a number or at its right end: it reads left to right here.
    InsertBreak(line, cursor, ch);
    return cursor + 1;
  }
  if (!digit) return std::nullopt;  // a full stop left of a number, as after a sentence
  if (IsDigitAt(line, cursor)) {
    InsertBreak(line, NumberEnd(line, cursor), ch);
    return cursor;
  }
  if (cursor < line.size() && line[cursor] == kSeparator && IsDigitAt(line, cursor + 1)) {
    // The full stop typed after the number left of it becomes its separator.
    line.Erase(cursor);
    const std::size_t end = NumberEnd(line, cursor);
    line.Insert(end, kSeparator);
    InsertBreak(line, end + 1, ch);
    return cursor;
  }
  return std::nullopt;
}

void EraseRightOfCursor(Text& line, std::size_t cursor) {
  assert(cursor < line.size());
  if (!IsNumberDigit(line[cursor]) || NumberEndsAt(line, cursor)) {
    line.Erase(cursor);
    return;
  }
  const std::size_t end = NumberEnd(line, cursor);
  line.Erase(end - 1);
  if (end >= cursor + 2 && line[end - 2] == kSeparator) {
    // What is left ends in its separator: a full stop after the number, which
    // stands left of it.
    line.Erase(end - 2);
    line.Insert(cursor, kSeparator);
  }
}

}  // namespace natter::editor
