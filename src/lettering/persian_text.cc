#include "lettering/persian_text.h"

#include <fribidi.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <span>

#include "lettering/glyph_code.h"
#include "lettering/letter_folds.h"
#include "lettering/utf8.h"

namespace natter::lettering {
namespace {

constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kMalformed = 0x110000;  // stands for a bad UTF-8 byte
constexpr char32_t kPersianZero = 0x06F0;

std::uint8_t FrameCode(char32_t cp) {
  for (int c = 0xB0; c <= 0xDF; ++c)
    if (Cp437ToUnicode(static_cast<std::uint8_t>(c)) == cp) return static_cast<std::uint8_t>(c);
  return 0;
}

// The character that stands for `cp` in the text given to FriBidi (letters
// and digits folded to the Persian ones), or 0 when it has no glyph code.
// A character that the letter folds leave out is not called here.
char32_t Accept(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return cp;
  if (cp >= 0x06F0 && cp <= 0x06F9) return cp;
  if (cp >= 0x0660 && cp <= 0x0669) return kPersianZero + (cp - 0x0660);
  if (IsFolded(cp)) return FoldLetter(cp);
  if (cp == kZwnj) return cp;
  if (CodeOfLetter(cp) != 0 || CodeOfSign(cp) != 0 || FrameCode(cp) != 0) return cp;
  return 0;
}

// What FriBidi says about a logical-order line.
struct BidiResult {
  std::vector<FriBidiLevel> levels;            // by logical index, after rule L1
  std::vector<FriBidiArabicProp> joining;      // by logical index
  std::vector<FriBidiStrIndex> visual_order;   // logical index of each cell, left to right
};

// FriBidi's working arrays, kept between calls: the way back analyses many
// short candidates, and allocating them each time cost more than FriBidi.
struct BidiScratch {
  std::vector<FriBidiChar> str;
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiBracketType> brackets;
  std::vector<FriBidiJoiningType> jtypes;
};

void Analyse(const std::u32string& text, BidiResult& r) {
  thread_local BidiScratch scratch;
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  r.levels.clear();
  r.joining.clear();
  r.visual_order.clear();
  if (n == 0) return;
  const auto size = static_cast<std::size_t>(n);
  scratch.str.assign(text.begin(), text.end());
  scratch.types.resize(size);
  fribidi_get_bidi_types(scratch.str.data(), n, scratch.types.data());
  scratch.brackets.resize(size);
  fribidi_get_bracket_types(scratch.str.data(), n, scratch.types.data(),
                            scratch.brackets.data());
  FriBidiParType base = FRIBIDI_PAR_RTL;
  r.levels.resize(size);
  if (fribidi_get_par_embedding_levels_ex(scratch.types.data(), scratch.brackets.data(), n, &base,
                                          r.levels.data()) == 0)
    std::fill(r.levels.begin(), r.levels.end(), 1);
  scratch.jtypes.resize(size);
  fribidi_get_joining_types(scratch.str.data(), n, scratch.jtypes.data());
  r.joining.assign(scratch.jtypes.begin(), scratch.jtypes.end());
  fribidi_join_arabic(scratch.types.data(), n, r.levels.data(), r.joining.data());
  r.visual_order.resize(size);
  std::iota(r.visual_order.begin(), r.visual_order.end(), 0);
  if (fribidi_reorder_line(0, scratch.types.data(), n, 0, base, r.levels.data(), nullptr,
                           r.visual_order.data()) == 0) {
    std::reverse(r.visual_order.begin(), r.visual_order.end());
  }
}

char32_t Mirrored(char32_t cp) {
  FriBidiChar m = cp;
  return fribidi_get_mirror_char(cp, &m) ? static_cast<char32_t>(m) : cp;
}

// The glyph code of accepted character `cp` at bidi level `level` with
// FriBidi's joining result `joining`.
std::uint8_t CodeFor(char32_t cp, FriBidiLevel level, FriBidiArabicProp joining) {
  if (cp < 0x80) {
    if (FRIBIDI_LEVEL_IS_RTL(level)) cp = Mirrored(cp);
    return static_cast<std::uint8_t>(cp);
  }
  if (cp >= kPersianZero && cp <= kPersianZero + 9)
    return static_cast<std::uint8_t>(0x80 + (cp - kPersianZero));
  if (std::uint8_t code = CodeOfLetter(cp); code != 0) {
    bool rtl = FRIBIDI_LEVEL_IS_RTL(level);
    bool joins_preceding = (joining & FRIBIDI_JOINS_PRECEDING_MASK(level)) != 0;
    bool joins_following = (joining & FRIBIDI_JOINS_FOLLOWING_MASK(level)) != 0;
    bool left = rtl ? joins_following : joins_preceding;
    bool right = rtl ? joins_preceding : joins_following;
    int state = left ? (right ? 2 : 1) : (right ? 3 : 4);
    return GlyphForm(state, code);
  }
  if (std::uint8_t sign = CodeOfSign(cp); sign != 0) return sign;
  return FrameCode(cp);
}

GlyphLine Convert(std::u32string_view line) {
  GlyphLine out;
  std::u32string kept;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (IsFolded(line[i]) && FoldLetter(line[i]) == 0) continue;
    char32_t a = Accept(line[i]);
    if (a == 0) {
      out.unknown.push_back({i + 1, line[i] > 0x10FFFF ? U'\uFFFD' : line[i]});
    } else {
      kept.push_back(a);
    }
  }
  BidiResult bidi;
  Analyse(kept, bidi);
  for (FriBidiStrIndex li : bidi.visual_order) {
    if (kept[li] == kZwnj) continue;
    out.glyphs.push_back(static_cast<char>(CodeFor(kept[li], bidi.levels[li], bidi.joining[li])));
  }
  return out;
}

// ---- screen order back to logical order ----

// The logical character of one cell, before mirroring.
char32_t CellChar(std::uint8_t c) {
  const GlyphInfo& g = kGlyphCode[c];
  switch (g.kind) {
    case GlyphKind::kLetter:
      return g.letter;
    case GlyphKind::kDigit:
      return c < 0x80 ? c : g.shown;
    case GlyphKind::kSign:
    case GlyphKind::kFrame:
      return g.shown;
    case GlyphKind::kAscii:
      return (c >= 0x20 && c < 0x7F) ? c : Cp437ToUnicode(c);
  }
  return c;
}

enum class CellDir { kRtl, kStrong, kNeutral };

CellDir DirOf(char32_t cp) {
  FriBidiCharType t = fribidi_get_bidi_type(cp);
  if (FRIBIDI_IS_RTL(t) && FRIBIDI_IS_STRONG(t)) return CellDir::kRtl;
  if (FRIBIDI_IS_NUMBER(t) || (FRIBIDI_IS_STRONG(t) && !FRIBIDI_IS_RTL(t))) return CellDir::kStrong;
  return CellDir::kNeutral;
}

// The logical order of the cells (their visual indices) for the given
// levels: undo the reordering of a right-to-left line whose levels are 1
// and 2 (reverse the line, then each run at level 2 back again).
void LogicalOrder(const std::vector<int>& levels, std::vector<std::size_t>& order) {
  std::size_t n = levels.size();
  order.resize(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = n - 1 - i;
  for (std::size_t i = 0; i < n;) {
    if (levels[order[i]] < 2) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && levels[order[j]] >= 2) ++j;
    std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                 order.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
}

struct Candidate {
  std::u32string text;
  std::vector<std::size_t> order;  // visual index of each logical character
};

void Build(const std::vector<char32_t>& chars, const std::vector<int>& levels, Candidate& c) {
  LogicalOrder(levels, c.order);
  c.text.clear();
  for (std::size_t v : c.order)
    c.text.push_back(levels[v] % 2 == 1 ? Mirrored(chars[v]) : chars[v]);
}

// Whether FriBidi gives the cells [from, to) of candidate `c`, built from
// `levels`, the levels it was built with.
bool LevelsHold(const Candidate& c, const std::vector<int>& levels, std::size_t from,
                std::size_t to) {
  thread_local BidiResult r;
  Analyse(c.text, r);
  for (std::size_t li = 0; li < c.order.size(); ++li) {
    std::size_t v = c.order[li];
    if (v >= from && v < to && r.levels[li] != levels[v]) return false;
  }
  return true;
}

// How many of the brackets that candidate `c` reads from the cells
// [from, to) have no partner in the line, paired as the bidirectional
// algorithm pairs them (rule BD16): an opening bracket waits on a stack of
// at most 63, and a closing one takes the nearest waiting opening bracket of
// its kind, those above it waiting no longer.
std::size_t UnpairedBrackets(const Candidate& c, std::size_t from, std::size_t to) {
  struct Waiting {
    FriBidiBracketType id;
    std::size_t at;
  };
  constexpr std::size_t kMaxWaiting = 63;
  thread_local std::vector<Waiting> waiting;
  thread_local std::vector<std::uint8_t> paired;
  const std::size_t n = c.text.size();
  waiting.clear();
  paired.assign(n, 0);
  for (std::size_t li = 0; li < n; ++li) {
    const FriBidiBracketType b = fribidi_get_bracket(c.text[li]);
    if (b == FRIBIDI_NO_BRACKET) continue;
    if (FRIBIDI_IS_BRACKET_OPEN(b)) {
      if (waiting.size() == kMaxWaiting) break;
      waiting.push_back({FRIBIDI_BRACKET_ID(b), li});
      continue;
    }
    for (std::size_t k = waiting.size(); k > 0; --k) {
      if (waiting[k - 1].id != FRIBIDI_BRACKET_ID(b)) continue;
      paired[waiting[k - 1].at] = paired[li] = 1;
      waiting.resize(k - 1);
      break;
    }
  }
  std::size_t unpaired = 0;
  for (std::size_t li = 0; li < n; ++li) {
    const std::size_t v = c.order[li];
    unpaired += v >= from && v < to && paired[li] == 0 &&
                fribidi_get_bracket(c.text[li]) != FRIBIDI_NO_BRACKET;
  }
  return unpaired;
}

// The masks of `n` neutrals (bit k set: neutral k differs from the guess)
// in the order they are tried: by the number of cells that differ, then by
// value. For n <= 12, every mask; worked out once for each n.
const std::vector<unsigned>& AllMasks(std::size_t n) {
  thread_local std::vector<unsigned> by_size[13];
  std::vector<unsigned>& masks = by_size[n];
  if (masks.empty()) {
    masks.resize(std::size_t{1} << n);
    std::iota(masks.begin(), masks.end(), 0u);
    std::stable_sort(masks.begin(), masks.end(),
                     [](unsigned a, unsigned b) { return std::popcount(a) < std::popcount(b); });
  }
  return masks;
}

// The masks tried for a block of `n` neutrals: every one for a small block
// (AllMasks); for a large one, the guess itself and the guesses that differ
// from it in one cell, worked out into `few`.
const std::vector<unsigned>& MasksTried(std::size_t n, std::vector<unsigned>& few) {
  constexpr std::size_t kMaxSearched = 12;
  if (n <= kMaxSearched) return AllMasks(n);
  few.assign(1, 0u);
  for (std::size_t a = 0; a < 32 && a < n; ++a) few.push_back(1u << a);
  return few;
}

// Chooses the levels of the neutral cells of the block [from, to), a run of
// cells between two right-to-left ones. The first guess puts the neutrals
// between the block's first and last left-to-right cell at level 2 (one
// left-to-right phrase) and the others at level 1; then guesses that differ
// from it in more and more cells are tried, and the first one that FriBidi
// confirms is kept. When none is confirmed the first guess stays.
//
// With a bracket in the block, several guesses can be confirmed: between
// Persian words, "(hi) and", "and (hi)" and "(and (hi" draw the same cells.
// A writer closes the brackets they open, so when the first confirmed guess
// leaves a bracket of the block unpaired, a confirmed guess that leaves
// fewer of them unpaired replaces it: of those with the fewest, the one
// that reads the most brackets right to left, as punctuation of the Persian
// text around them ("(hi) and" rather than "and (hi)"), then the earliest.
// A first confirmed guess whose brackets all pair stays. A smiley's bracket
// pairs in no guess and changes nothing.
//
// Returns whether the brackets changed the choice; with `pair_brackets`
// false they do not, and the first confirmed guess is kept.
bool SettleBlock(const std::vector<char32_t>& chars, const std::vector<CellDir>& dirs,
                 std::vector<int>& levels, std::size_t from, std::size_t to,
                 bool pair_brackets) {
  std::size_t first = to, last = to;
  for (std::size_t i = from; i < to; ++i)
    if (dirs[i] == CellDir::kStrong) {
      if (first == to) first = i;
      last = i;
    }
  thread_local std::vector<std::size_t> neutrals;
  thread_local std::vector<int> guess;
  neutrals.clear();
  guess.clear();
  for (std::size_t i = from; i < to; ++i)
    if (dirs[i] == CellDir::kNeutral) {
      neutrals.push_back(i);
      guess.push_back(first != to && i > first && i < last ? 2 : 1);
    }
  if (first == to && neutrals.size() == to - from) {
    // Only neutrals between right-to-left text: they read right to left.
    for (std::size_t i : neutrals) levels[i] = 1;
    return false;
  }
  // No neutral to settle: the guess is the only one there is, and it stays
  // whether FriBidi confirms it or not.
  if (neutrals.empty()) return false;
  std::vector<unsigned> few;  // bit k set: neutral k differs from the guess
  const std::vector<unsigned>& masks = MasksTried(neutrals.size(), few);
  auto apply = [&](unsigned mask) {
    for (std::size_t k = 0; k < neutrals.size(); ++k) {
      bool flip = k < 32 && ((mask >> k) & 1) != 0;
      levels[neutrals[k]] = flip ? 3 - guess[k] : guess[k];
    }
  };
  // The block's bracket cells, looked up once for all the guesses.
  thread_local std::vector<std::size_t> bracket_cells;
  bracket_cells.clear();
  for (std::size_t i = from; i < to && pair_brackets; ++i)
    if (fribidi_get_bracket(chars[i]) != FRIBIDI_NO_BRACKET) bracket_cells.push_back(i);
  const std::size_t brackets = bracket_cells.size();
  thread_local Candidate c;
  bool confirmed = false, better = false;
  unsigned earliest = 0, best = 0;  // the first confirmed guess; the best one after it
  std::size_t earliest_unpaired = 0, best_unpaired = 0, best_rtl = 0;
  for (unsigned mask : masks) {
    apply(mask);
    Build(chars, levels, c);
    if (brackets == 0) {
      if (LevelsHold(c, levels, from, to)) return false;
      continue;
    }
    const std::size_t unpaired = UnpairedBrackets(c, from, to);
    std::size_t rtl = 0;
    if (confirmed) {
      // Only a guess that leaves fewer brackets unpaired replaces the first
      // one; of those, the one that reads the most brackets right to left.
      if (unpaired >= earliest_unpaired || (better && unpaired > best_unpaired)) continue;
      for (std::size_t i : bracket_cells) rtl += levels[i] == 1;
      if (better && unpaired == best_unpaired && rtl <= best_rtl) continue;
    }
    if (!LevelsHold(c, levels, from, to)) continue;
    if (!confirmed) {
      if (unpaired == 0) return false;
      confirmed = true;
      earliest = mask;
      earliest_unpaired = unpaired;
      continue;
    }
    better = true;
    best = mask;
    best_unpaired = unpaired;
    best_rtl = rtl;
    if (unpaired == 0 && rtl == brackets) break;
  }
  apply(better ? best : earliest);
  return better;
}

}  // namespace

GlyphLine LogicalToGlyph(std::u32string_view line) { return Convert(line); }

GlyphLine LogicalToGlyph(std::string_view utf8_line) {
  std::u32string decoded;
  while (!utf8_line.empty()) {
    char32_t cp = kMalformed;
    std::size_t used = DecodeUtf8(utf8_line, &cp);
    if (used == 0) {
      cp = kMalformed;
      used = 1;
    }
    decoded.push_back(cp);
    utf8_line.remove_prefix(used);
  }
  return Convert(decoded);
}

namespace {

// A cell's bidirectional type as the direct way back (below) knows it: the
// types that glyph codes have, less the brackets (their pairing is left to
// FriBidi). kArabicNumber and kRightToLeft are never a cell's; the rules
// make them.
enum DirectType : std::uint8_t {
  kArabicLetter,    // AL
  kLeftToRight,     // L
  kEuropeanNumber,  // EN
  kEuropeanSep,     // ES
  kEuropeanTerm,    // ET
  kCommonSep,       // CS
  kSpace,           // WS
  kOtherNeutral,    // ON, not a bracket
  kArabicNumber,    // AN: a European number after Arabic letters (W2)
  kRightToLeft,     // R
  kNotModelled,     // any other: the line goes the general way
};

DirectType DirectTypeOf(char32_t cp) {
  if (fribidi_get_bracket(cp) != FRIBIDI_NO_BRACKET ||
      fribidi_get_bracket(Mirrored(cp)) != FRIBIDI_NO_BRACKET)
    return kNotModelled;
  switch (fribidi_get_bidi_type(cp)) {
    case FRIBIDI_TYPE_AL: return kArabicLetter;
    case FRIBIDI_TYPE_LTR: return kLeftToRight;
    case FRIBIDI_TYPE_EN: return kEuropeanNumber;
    case FRIBIDI_TYPE_ES: return kEuropeanSep;
    case FRIBIDI_TYPE_ET: return kEuropeanTerm;
    case FRIBIDI_TYPE_CS: return kCommonSep;
    case FRIBIDI_TYPE_WS: return kSpace;
    case FRIBIDI_TYPE_ON: return kOtherNeutral;
    default: return kNotModelled;
  }
}

// What the way back needs of each cell code, worked out once from the
// functions above, so that a line of right-to-left text and neutrals only
// (every reply and line of a Persian conversation) is one table step a cell.
struct CellTable {
  enum Flag : std::uint8_t {
    kStrongCell = 1,    // DirOf(CellChar) is kStrong
    kApartLeft = 2,     // the kashida or a letter that joins on both sides
    kApartRight = 4,    // the kashida or a letter that joins at all
    kJoinsLeft = 8,     // the code joins towards its left
    kBreaksRight = 16,  // a form that does not join towards its right
                        // although the letter has one that does
  };
  std::uint8_t flags[256];
  char32_t shown[256];         // CellChar, mirrored as at level 1
  char utf8[256][4];           // shown[] in UTF-8, as ToUtf8 writes it
  std::uint8_t utf8_len[256];
  char32_t plain[256];         // CellChar, as at level 2
  char plain_utf8[256][4];
  std::uint8_t plain_len[256];
  DirectType type[256];
  char zwnj_utf8[4];
  std::uint8_t zwnj_len;

  CellTable() {
    constexpr std::uint8_t kKashida = 0x8B;
    for (int i = 0; i < 256; ++i) {
      const auto c = static_cast<std::uint8_t>(i);
      const char32_t ch = CellChar(c);
      shown[i] = Mirrored(ch);
      plain[i] = ch;
      type[i] = DirectTypeOf(ch);
      const PersianLetter* l = LetterOf(c);
      int f = 0;
      if (DirOf(ch) == CellDir::kStrong) f |= kStrongCell;
      if (c == kKashida || (l != nullptr && l->joining == Joining::kDual)) f |= kApartLeft;
      if (c == kKashida || (l != nullptr && l->joining != Joining::kNone)) f |= kApartRight;
      if (JoinsLeft(c)) f |= kJoinsLeft;
      if (c != kKashida && GlyphForm(JoinsLeft(c) ? 2 : 3, c) != c) f |= kBreaksRight;
      flags[i] = static_cast<std::uint8_t>(f);
      utf8_len[i] = Encode(shown[i], utf8[i]);
      plain_len[i] = Encode(plain[i], plain_utf8[i]);
    }
    zwnj_len = Encode(kZwnj, zwnj_utf8);
  }
  static std::uint8_t Encode(char32_t cp, char* out) {
    const std::string u = ToUtf8(std::u32string_view(&cp, 1));
    std::fill(out, out + 4, '\0');
    std::copy(u.begin(), u.end(), out);
    return static_cast<std::uint8_t>(u.size());
  }
  // Whether cell a, followed in reading order by cell b (its left
  // neighbour), was written with a ZWNJ between them: both could join each
  // other, but a's code does not join towards its left, or b's code is a form
  // that does not join towards its right although the letter has one that
  // does.
  bool Apart(std::uint8_t a, std::uint8_t b) const {
    const std::uint8_t fa = flags[a], fb = flags[b];
    return (fa & kApartLeft) && (fb & kApartRight) && (!(fa & kJoinsLeft) || (fb & kBreaksRight));
  }
  // True when no cell of `glyphs` is left-to-right or a number: then every
  // cell is at level 1 and the reading order is the reverse of the cells.
  bool AllRightToLeft(std::string_view glyphs) const {
    std::uint8_t any = 0;
    for (char g : glyphs) any |= flags[static_cast<std::uint8_t>(g)];
    return (any & kStrongCell) == 0;
  }
};

// The longest line the way back builds on the stack.
constexpr std::size_t kShortLine = 512;

const CellTable& Cells() {
  static const CellTable table;
  return table;
}

// ---- the direct way back ----
//
// The general way settles each block of cells between two right-to-left
// ones by guesses that FriBidi confirms or not, and FriBidi analyses the
// whole candidate line for each. Which guess FriBidi confirms depends only
// on the block: the cells on either side of it are Arabic letters (or the
// line's ends), which no rule looks past, and with no bracket and no mark
// in the block the rules that decide its levels are few. The direct way
// applies them to the block alone (rules W2 to W7, N1, N2 and I2 of the
// bidirectional algorithm in a right-to-left paragraph with no
// explicit embedding), tries the same guesses in the same order and keeps
// the same one; a line with a cell of another type goes the general way.

// The direction a type counts as beside neutrals (rule N1): numbers count
// as right to left.
DirectType Beside(DirectType t) { return t == kLeftToRight ? kLeftToRight : kRightToLeft; }

// The cells [from, to) in reading order for their levels (1 or 2): right
// to left, each run at level 2 from left to right.
void ReadingOrder(const std::uint8_t* levels, std::size_t from, std::size_t to,
                  std::vector<std::size_t>& order) {
  order.clear();
  for (std::size_t v = to; v > from;) {
    if (levels[v - 1] == 1) {
      order.push_back(--v);
      continue;
    }
    std::size_t run = v - 1;
    while (run > from && levels[run - 1] == 2) --run;
    for (std::size_t u = run; u < v; ++u) order.push_back(u);
    v = run;
  }
}

// Working arrays of the direct way, kept between calls.
struct DirectScratch {
  std::vector<DirectType> types;   // by cell
  std::vector<std::uint8_t> levels;  // by cell, 1 or 2
  std::vector<std::size_t> neutrals, order;
  std::vector<std::uint8_t> guess;
  std::vector<DirectType> reading;  // a block's types in reading order
};

// Whether FriBidi gives the cells [from, to) of a line of `n` cells the
// levels `levels` holds for them, when the cell right of the block (read
// just before it) is an Arabic letter or the block ends the line on the
// right, and the cell left of it an Arabic letter or the line's left end.
bool BlockHolds(DirectScratch& s, std::size_t from, std::size_t to, std::size_t n) {
  const std::uint8_t* levels = s.levels.data();
  ReadingOrder(levels, from, to, s.order);
  const std::size_t m = s.order.size();
  s.reading.resize(m);
  DirectType* t = s.reading.data();
  for (std::size_t i = 0; i < m; ++i) t[i] = s.types[s.order[i]];
  // W2: a European number whose strong type before it is an Arabic letter
  // is an Arabic number. Before the block stands an Arabic letter, unless
  // the block begins the line (start of the paragraph: right to left).
  DirectType strong = to < n ? kArabicLetter : kRightToLeft;
  for (std::size_t i = 0; i < m; ++i) {
    if (t[i] == kLeftToRight) strong = kLeftToRight;
    if (t[i] == kEuropeanNumber && strong == kArabicLetter) t[i] = kArabicNumber;
  }
  // W4: a single separator between two numbers of the same type (an
  // European one only between European numbers). A separator's neighbours
  // are not separators, so the order of the changes does not matter.
  for (std::size_t i = 1; i + 1 < m; ++i) {
    if (t[i - 1] != t[i + 1]) continue;
    if ((t[i] == kEuropeanSep && t[i - 1] == kEuropeanNumber) ||
        (t[i] == kCommonSep && (t[i - 1] == kEuropeanNumber || t[i - 1] == kArabicNumber)))
      t[i] = t[i - 1];
  }
  // W5: terminators next to a European number; W6: other separators and
  // terminators are neutral.
  for (std::size_t i = 0; i < m;) {
    if (t[i] != kEuropeanTerm) {
      if (t[i] == kEuropeanSep || t[i] == kCommonSep) t[i] = kOtherNeutral;
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < m && t[j] == kEuropeanTerm) ++j;
    const bool number =
        (i > 0 && t[i - 1] == kEuropeanNumber) || (j < m && t[j] == kEuropeanNumber);
    std::fill(t + i, t + j, number ? kEuropeanNumber : kOtherNeutral);
    i = j;
  }
  // W7: a European number after left-to-right text is left to right (the
  // Arabic letter before the block counts as right to left).
  strong = kRightToLeft;
  for (std::size_t i = 0; i < m; ++i) {
    if (t[i] == kLeftToRight) strong = kLeftToRight;
    if (t[i] == kEuropeanNumber && strong == kLeftToRight) t[i] = kLeftToRight;
  }
  // N1, N2: neutrals take the direction of the text on both sides when it
  // is the same, else the paragraph's. Outside the block: right to left.
  for (std::size_t i = 0; i < m;) {
    if (t[i] != kSpace && t[i] != kOtherNeutral) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < m && (t[j] == kSpace || t[j] == kOtherNeutral)) ++j;
    const DirectType before = i > 0 ? Beside(t[i - 1]) : kRightToLeft;
    const DirectType after = j < m ? Beside(t[j]) : kRightToLeft;
    std::fill(t + i, t + j, before == after ? before : kRightToLeft);
    i = j;
  }
  // I2: right to left at level 1, the rest at 2. L1 (the spaces that end
  // the line at the paragraph's level) changes nothing here: they are
  // neutrals before the paragraph's end, right to left by N1 and N2.
  for (std::size_t i = 0; i < m; ++i) {
    const std::uint8_t level = t[i] == kRightToLeft ? 1 : 2;
    if (level != levels[s.order[i]]) return false;
  }
  return true;
}

// SettleBlock for a block of cells of modelled types.
void SettleBlockDirect(DirectScratch& s, std::size_t from, std::size_t to, std::size_t n) {
  std::size_t first = to, last = to;
  for (std::size_t i = from; i < to; ++i)
    if (s.types[i] == kLeftToRight || s.types[i] == kEuropeanNumber) {
      if (first == to) first = i;
      last = i;
    }
  // Most blocks are a Latin word or a number alone: nothing to settle.
  if (first == from && last == to - 1) {
    bool neutral = false;
    for (std::size_t i = from; i < to && !neutral; ++i)
      neutral = s.types[i] != kLeftToRight && s.types[i] != kEuropeanNumber;
    if (!neutral) return;
  }
  s.neutrals.clear();
  s.guess.clear();
  for (std::size_t i = from; i < to; ++i)
    if (s.types[i] != kLeftToRight && s.types[i] != kEuropeanNumber) {
      s.neutrals.push_back(i);
      s.guess.push_back(first != to && i > first && i < last ? 2 : 1);
    }
  if (first == to) {
    // Only neutrals between right-to-left text: they read right to left.
    for (std::size_t i : s.neutrals) s.levels[i] = 1;
    return;
  }
  if (s.neutrals.empty()) return;
  std::vector<unsigned> few;  // bit k set: neutral k differs from the guess
  const std::vector<unsigned>& masks = MasksTried(s.neutrals.size(), few);
  auto apply = [&](unsigned mask) {
    for (std::size_t k = 0; k < s.neutrals.size(); ++k) {
      const bool flip = k < 32 && ((mask >> k) & 1) != 0;
      s.levels[s.neutrals[k]] = static_cast<std::uint8_t>(flip ? 3 - s.guess[k] : s.guess[k]);
    }
  };
  for (unsigned mask : masks) {
    apply(mask);
    if (BlockHolds(s, from, to, n)) return;
  }
  apply(0);
}

// The reading order of a line with a left-to-right or number cell, as the
// general way gives it: s.order holds the cell of each character and
// s.levels each cell's level. False when a cell's type is not modelled.
bool DirectWayBack(std::string_view glyphs, DirectScratch& s) {
  const CellTable& t = Cells();
  const std::size_t n = glyphs.size();
  s.types.resize(n);
  s.levels.resize(n);
  bool modelled = true;
  for (std::size_t i = 0; i < n; ++i) {
    const DirectType type = t.type[static_cast<std::uint8_t>(glyphs[i])];
    modelled &= type != kNotModelled;
    s.types[i] = type;
    s.levels[i] = static_cast<std::uint8_t>(1 + (type == kLeftToRight || type == kEuropeanNumber));
  }
  if (!modelled) return false;
  for (std::size_t i = 0; i < n;) {
    if (s.types[i] == kArabicLetter) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && s.types[j] != kArabicLetter) ++j;
    SettleBlockDirect(s, i, j, n);
    i = j;
  }
  // The whole line in reading order, as LogicalOrder gives it.
  ReadingOrder(s.levels.data(), 0, n, s.order);
  return true;
}

DirectScratch& Scratch() {
  thread_local DirectScratch scratch;
  return scratch;
}

}  // namespace

bool GlyphToLogicalDirect(std::string_view glyphs, std::u32string* out) {
  DirectScratch& s = Scratch();
  if (!DirectWayBack(glyphs, s)) return false;
  const CellTable& t = Cells();
  const std::size_t n = glyphs.size();
  out->clear();
  out->reserve(n + 8);
  for (std::size_t li = 0; li < n; ++li) {
    const std::size_t v = s.order[li];
    const auto c = static_cast<std::uint8_t>(glyphs[v]);
    out->push_back(s.levels[v] == 1 ? t.shown[c] : t.plain[c]);
    if (li + 1 < n && t.Apart(c, static_cast<std::uint8_t>(glyphs[s.order[li + 1]])))
      out->push_back(kZwnj);
  }
  return true;
}

std::u32string GlyphToLogical32(std::string_view glyphs) {
  const CellTable& t = Cells();
  std::u32string out;
  if (t.AllRightToLeft(glyphs)) {
    out.reserve(glyphs.size() + 8);
    for (std::size_t i = glyphs.size(); i > 0; --i) {
      const auto c = static_cast<std::uint8_t>(glyphs[i - 1]);
      out.push_back(t.shown[c]);
      if (i > 1 && t.Apart(c, static_cast<std::uint8_t>(glyphs[i - 2]))) out.push_back(kZwnj);
    }
    return out;
  }
  if (GlyphToLogicalDirect(glyphs, &out)) return out;
  return GlyphToLogicalGeneral(glyphs);
}

std::string GlyphToLogical(std::string_view glyphs) {
  const CellTable& t = Cells();
  if (glyphs.size() > kShortLine) return ToUtf8(GlyphToLogical32(glyphs));
  // At most four bytes a cell and a ZWNJ between two cells; every
  // character is copied as four bytes, of which its length count.
  char buffer[kShortLine * (4 + 4)];
  char* out = buffer;
  bool right_to_left = true;
  for (std::size_t i = glyphs.size(); i > 0; --i) {
    const auto c = static_cast<std::uint8_t>(glyphs[i - 1]);
    if (t.flags[c] & CellTable::kStrongCell) {
      right_to_left = false;
      break;
    }
    std::memcpy(out, t.utf8[c], 4);
    out += t.utf8_len[c];
    if (i > 1 && t.Apart(c, static_cast<std::uint8_t>(glyphs[i - 2]))) {
      std::memcpy(out, t.zwnj_utf8, 4);
      out += t.zwnj_len;
    }
  }
  if (right_to_left) return std::string(buffer, out);
  // A cell that is left-to-right or a number: the direct way, else the
  // general one.
  DirectScratch& s = Scratch();
  if (!DirectWayBack(glyphs, s)) return ToUtf8(GlyphToLogicalGeneral(glyphs));
  out = buffer;
  const std::size_t n = glyphs.size();
  for (std::size_t li = 0; li < n; ++li) {
    const std::size_t v = s.order[li];
    const auto c = static_cast<std::uint8_t>(glyphs[v]);
    if (s.levels[v] == 1) {
      std::memcpy(out, t.utf8[c], 4);
      out += t.utf8_len[c];
    } else {
      std::memcpy(out, t.plain_utf8[c], 4);
      out += t.plain_len[c];
    }
    if (li + 1 < n && t.Apart(c, static_cast<std::uint8_t>(glyphs[s.order[li + 1]]))) {
      std::memcpy(out, t.zwnj_utf8, 4);
      out += t.zwnj_len;
    }
  }
  return std::string(buffer, out);
}

std::u32string GlyphToLogicalGeneral(std::string_view glyphs) {
  std::size_t n = glyphs.size();
  // Kept between calls, as lint turns a million keywords back.
  thread_local std::vector<std::uint8_t> cells;
  thread_local std::vector<char32_t> chars;
  thread_local std::vector<CellDir> dirs;
  thread_local std::vector<int> levels;
  thread_local Candidate c;
  cells.assign(glyphs.begin(), glyphs.end());
  chars.resize(n);
  dirs.resize(n);
  levels.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    chars[i] = CellChar(cells[i]);
    dirs[i] = DirOf(chars[i]);
    levels[i] = dirs[i] == CellDir::kStrong ? 2 : 1;
  }
  auto settle = [&](bool pair_brackets) {
    bool paired = false;
    for (std::size_t i = 0; i < n;) {
      if (dirs[i] == CellDir::kRtl) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < n && dirs[j] != CellDir::kRtl) ++j;
      paired |= SettleBlock(chars, dirs, levels, i, j, pair_brackets);
      i = j;
    }
    return paired;
  };
  // A block's brackets can pair with brackets in a block settled after it,
  // which may then read them otherwise: a line whose brackets changed a
  // choice must hold as a whole, or it is read without them.
  const bool paired = settle(true);
  Build(chars, levels, c);
  if (paired && !LevelsHold(c, levels, 0, n)) {
    for (std::size_t i = 0; i < n; ++i) levels[i] = dirs[i] == CellDir::kStrong ? 2 : 1;
    settle(false);
    Build(chars, levels, c);
  }
  const CellTable& t = Cells();
  std::u32string out;
  for (std::size_t li = 0; li < c.order.size(); ++li) {
    out.push_back(c.text[li]);
    if (li + 1 < c.order.size() && t.Apart(cells[c.order[li]], cells[c.order[li + 1]]))
      out.push_back(kZwnj);
  }
  return out;
}

namespace {

// `line` reordered for display by the bidirectional algorithm with paragraph
// direction `base` (FRIBIDI_PAR_ON: from the first strong character).
std::u32string Reordered(std::u32string_view line, FriBidiParType base) {
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  if (n == 0) return std::u32string();
  std::vector<FriBidiChar> str(line.begin(), line.end());
  std::vector<FriBidiCharType> types(n);
  fribidi_get_bidi_types(str.data(), n, types.data());
  std::vector<FriBidiBracketType> brackets(n);
  fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
  std::vector<FriBidiLevel> levels(n);
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base,
                                          levels.data()) == 0) {
    return std::u32string(line);
  }
  fribidi_shape_mirroring(levels.data(), n, str.data());
  std::vector<FriBidiStrIndex> order(n);
  std::iota(order.begin(), order.end(), 0);
  if (fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), nullptr, order.data()) ==
      0) {
    return std::u32string(line);
  }
  std::u32string out(line.size(), U' ');
  for (FriBidiStrIndex i = 0; i < n; ++i) out[i] = static_cast<char32_t>(str[order[i]]);
  return out;
}

}  // namespace

std::u32string BidiTerminalView(std::u32string_view line, BidiBase base) {
  return Reordered(line, base == BidiBase::kLeftToRight ? FRIBIDI_PAR_LTR : FRIBIDI_PAR_ON);
}

std::u32string ForBidiTerminal(std::u32string_view shown, BidiBase base) {
  const FriBidiParType only_ltr[] = {FRIBIDI_PAR_LTR};
  const FriBidiParType either[] = {FRIBIDI_PAR_RTL, FRIBIDI_PAR_LTR};
  const bool ltr = base == BidiBase::kLeftToRight;
  for (FriBidiParType tried : ltr ? std::span<const FriBidiParType>(only_ltr)
                                  : std::span<const FriBidiParType>(either)) {
    std::u32string candidate = Reordered(shown, tried);
    if (BidiTerminalView(candidate, base) == shown) return candidate;
  }
  return std::u32string(shown);
}

}  // namespace natter::lettering
