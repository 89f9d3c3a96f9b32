/*
 * Gives every keyword of a source group its own topic, and finds such runs again in a knowledge
 * base that holds one topic per keyword. The first direction works on line indexes: a group's
 * topic lines become keywords, stems are spelled out by `ExpandStem`, and the shared replies are
 * repeated under each keyword. The way back joins neighbouring topics with equal replies, then
 * expands candidate stems again and compares the forms with the topics. It therefore depends on
 * `ExpandStem` giving the same forms in the same order as at import; otherwise a stem comes back
 * as plain keywords.
 */
#include "tools/keyword_groups.h"

#include "lettering/persian_text.h"
#include "lettering/utf8.h"
#include "tools/inflection.h"

namespace natter::tools {
namespace {

// A bare ">" is no topic, so it ends a run of topic lines and counts as part of the block below
// them.
bool IsTopicLine(std::string_view line) { return line.size() > 1 && line[0] == '>'; }

// The stem of a source topic line, or empty when it is a plain keyword.
std::u32string StemOf(std::string_view line) {
  // Skipping the marker needs a line that passed `IsTopicLine`, which has at least two characters.
  std::string_view text = line.substr(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // `>+` has nothing before the plus, so it stays a plain keyword.
  if (text.size() < 2 || text.back() != '+') return {};
  text.remove_suffix(1);
  return lettering::FromUtf8(text);
}

ExpandedLine Plain(std::size_t source) { return {source, false, {}}; }

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Each round takes one run of topic lines, [i, group_end), and the block under it, [group_end,
// block_end). The lines `>a`, `>b`, `:x` and an empty one come out as sources 0, 2, 3, 1, 2: a
// reply's index can appear several times.
ExpandedSource ExpandKeywordGroups(const std::vector<std::string>& lines) {
  ExpandedSource out;
  const std::size_t n = lines.size();
  for (std::size_t i = 0; i < n;) {
    if (!IsTopicLine(lines[i])) {
      out.lines.push_back(Plain(i));
      ++i;
      continue;
    }
    std::size_t group_end = i;
    while (group_end < n && IsTopicLine(lines[group_end])) ++group_end;
    std::size_t block_end = group_end;
    while (block_end < n && !IsTopicLine(lines[block_end])) ++block_end;

    // The keywords of the group, each with the source line it comes from.
    std::vector<ExpandedLine> keywords;
    for (std::size_t g = i; g < group_end; ++g) {
      std::u32string stem = StemOf(lines[g]);
      if (stem.empty()) {
        keywords.push_back(Plain(g));
        continue;
      }
      StemForms forms = ExpandStem(stem);
      if (!forms.too_long.empty()) {
        // `g` counts from zero, the reported line from one.
        out.warnings.push_back({g + 1, 1,
                                Count(forms.too_long.size(), "form", "forms") +
                                    " of this stem, such as \"" +
                                    lettering::ToUtf8(forms.too_long.front()) + "\", have more than " +
                                    std::to_string(kMaxFormLetters) +
                                    " letters; typed words are cut to " +
                                    std::to_string(kMaxFormLetters) + ", so they are left out"});
      }
      for (std::u32string& f : forms.forms) keywords.push_back({g, true, std::move(f)});
    }

    if (keywords.size() == 1 && !keywords.front().is_form) {
      for (std::size_t l = i; l < block_end; ++l) out.lines.push_back(Plain(l));
      i = block_end;
      continue;
    }
    for (std::size_t k = 0; k < keywords.size(); ++k) {
      out.lines.push_back(keywords[k]);
      // The first keyword takes the whole block, blank lines and other text included; later
      // keywords repeat only the ":" lines. `FindKeywordGroups` relies on this difference.
      for (std::size_t l = group_end; l < block_end; ++l)
        if (k == 0 || (!lines[l].empty() && lines[l][0] == ':')) out.lines.push_back(Plain(l));
    }
    i = block_end;
  }
  return out;
}

namespace {

// The ":" lines of lines[from, to); `only_replies` is cleared when any
// other line stands among them.
std::vector<const std::string*> RepliesOf(const std::vector<KbLine>& lines, std::size_t from,
                                          std::size_t to, bool* only_replies) {
  // The pointers refer into `lines`, which must outlive them unchanged.
  std::vector<const std::string*> replies;
  *only_replies = true;
  for (std::size_t l = from; l < to; ++l) {
    if (!lines[l].empty_line && lines[l].marker == ':') {
      replies.push_back(&lines[l].text);
    } else {
      *only_replies = false;
    }
  }
  return replies;
}

// Compares the texts in order. Two empty lists are equal, so the caller has to rule out topics
// without replies.
bool SameReplies(const std::vector<const std::string*>& a,
                 const std::vector<const std::string*>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (*a[i] != *b[i]) return false;
  return true;
}

// How many of the keywords from `at` on are the forms of `stem`, exactly
// as import writes them; 0 when they are not.
std::size_t MatchStem(const std::u32string& stem, const std::vector<const std::string*>& keywords,
                      std::size_t at) {
  // A single form could not be told from a plain keyword, and the size check keeps the loop within
  // `keywords`. Keywords are stored as glyphs, so each form is converted before comparing; one
  // difference rejects the whole stem.
  StemForms forms = ExpandStem(stem);
  if (forms.forms.size() < 2 || at + forms.forms.size() > keywords.size()) return 0;
  for (std::size_t q = 0; q < forms.forms.size(); ++q)
    if (lettering::LogicalToGlyph(std::u32string_view(forms.forms[q])).glyphs != *keywords[at + q])
      return 0;
  return forms.forms.size();
}

// The source keywords a group's topic lines came from.
std::vector<SourceKeyword> SourceKeywords(const std::vector<std::size_t>& topic_lines,
                                          const std::vector<KbLine>& lines) {
  std::vector<const std::string*> keywords;
  for (std::size_t t : topic_lines) keywords.push_back(&lines[t].text);
  std::vector<SourceKeyword> out;
  for (std::size_t p = 0; p < keywords.size();) {
    const std::u32string written = lettering::GlyphToLogical32(*keywords[p]);
    // A noun stem's first form is the stem; a verb's is its first person.
    std::u32string candidates[2] = {written, {}};
    if (written.size() > 1) candidates[1] = written.substr(0, written.size() - 1);
    std::size_t matched = 0;
    std::u32string stem;
    for (const std::u32string& c : candidates) {
      // The shortened candidate counts only as a verb stem; a noun's first form is never
      // shortened.
      if (c.empty() || (&c == &candidates[1] && !IsVerbStem(c))) continue;
      if ((matched = MatchStem(c, keywords, p)) != 0) {
        stem = c;
        break;
      }
    }
    if (matched == 0) {
      out.push_back({topic_lines[p], 1, false, {}});
      ++p;
    } else {
      out.push_back({topic_lines[p], matched, true, stem});
      // Steps over all matched forms, so none of them is listed again or starts another stem.
      p += matched;
    }
  }
  return out;
}

}  // namespace

std::vector<KeywordGroup> FindKeywordGroups(const std::vector<KbLine>& lines) {
  std::vector<std::size_t> topics;
  for (std::size_t l = 0; l < lines.size(); ++l)
    if (!lines[l].empty_line && lines[l].marker == '>' && !lines[l].text.empty())
      topics.push_back(l);
  // Takes a position in `topics`, not a line number; the last topic's block runs to the end of
  // `lines`.
  auto block_end = [&](std::size_t t) { return t + 1 < topics.size() ? topics[t + 1] : lines.size(); };

  std::vector<KeywordGroup> groups;
  for (std::size_t t = 0; t < topics.size();) {
    // Other lines are allowed under the first topic, where import leaves them, so its flag is not
    // read. Under a later topic they end the group, and that topic is then tried as the start of
    // the next one.
    bool ignored = false;
    const std::vector<const std::string*> replies =
        RepliesOf(lines, topics[t] + 1, block_end(t), &ignored);
    std::size_t u = t + 1;
    while (!replies.empty() && u < topics.size()) {
      bool only_replies = false;
      if (!SameReplies(RepliesOf(lines, topics[u] + 1, block_end(u), &only_replies), replies) ||
          !only_replies)
        break;
      ++u;
    }
    if (u == t + 1) {
      // A lone topic line is no group, and no stem either: a stem stands
      // for two forms or more, so it needs as many topic lines.
      t = u;
      continue;
    }
    std::vector<std::size_t> topic_lines(topics.begin() + static_cast<std::ptrdiff_t>(t),
                                         topics.begin() + static_cast<std::ptrdiff_t>(u));
    groups.push_back({topics[t], block_end(u - 1), topics[t] + 1, block_end(t),
                      SourceKeywords(topic_lines, lines)});
    t = u;
  }
  return groups;
}

}  // namespace natter::tools
