// Keyword groups: the source notations that give one topic's replies to
// several keywords, and how they are found again in a knowledge base.
//
// In a knowledge-base source, consecutive ">" lines share the replies that
// follow them, and a ">" line whose keyword ends in "+" is a stem that
// stands for all its forms (tools/inflection.h). The knowledge-base file
// itself has neither: `import` writes one topic line per keyword, each
// followed by the group's replies. The first keyword gets the lines that
// follow the group exactly as written (comments and general replies
// included); every further keyword gets a copy of the ":" lines only.
//
// `export` and `lint` read such a file back: consecutive topics whose
// reply lines are equal, each later one holding nothing but ":" lines, form
// a group again, and a run of its keywords that equals a stem's forms is
// that stem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/natter_file.h"

namespace natter::tools {

// ---- import: a source with the notations to plain lines ----

// One line of the expanded source.
struct ExpandedLine {
  std::size_t source;  // index of the source line it stands for
  // True for a keyword made from the stem on that source line; `form` is
  // then the keyword, and the line is ">" followed by it. False: the source
  // line itself.
  bool is_form = false;
  std::u32string form;
};

struct ExpandedSource {
  std::vector<ExpandedLine> lines;
  // Forms left out, longer than a typed word, by source line. (Stems too
  // short to expand safely are lint's to report.)
  std::vector<SourceProblem> warnings;
};

// Expands the keyword groups and stems of a knowledge-base source's lines
// (UTF-8, logical order, without line ends). A source without either gives
// every line once, in order.
ExpandedSource ExpandKeywordGroups(const std::vector<std::string>& lines);

// ---- export and lint: the groups of a knowledge base ----

// One line of a knowledge-base file.
struct KbLine {
  std::uint8_t marker = 0;
  std::string text;  // glyph code, screen order, as stored
  bool empty_line = false;  // a line with no marker at all
};

// A ">" line of the source that one or more topic lines came from.
struct SourceKeyword {
  std::size_t first;  // index of its first topic line
  std::size_t count;  // how many consecutive topic lines it stands for
  bool is_stem;       // a stem: `stem` is its text, logical order, no "+"
  std::u32string stem;
};

// Consecutive topic lines that share their replies.
struct KeywordGroup {
  std::size_t begin;  // index of the first topic line
  std::size_t end;    // one past the group's last line
  // The lines that follow the first topic line up to the next topic line:
  // what the source has after the group's ">" lines.
  std::size_t replies_begin, replies_end;
  std::vector<SourceKeyword> keywords;  // in order; they cover every topic line
};

// The groups of more than one topic line (every stem stands for two or
// more), in file order.
std::vector<KeywordGroup> FindKeywordGroups(const std::vector<KbLine>& lines);

}  // namespace natter::tools
