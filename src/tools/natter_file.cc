/*
 * Converts between the UTF-8 sources authors edit and the glyph-code files Natter reads, and
 * guesses which kind a file is. Both directions split the data into lines, treat the first byte as
 * the marker and convert the rest unless it is a file name. Setup files map line for line.
 * Knowledge bases also pass through the keyword group code, which on import repeats shared replies
 * under each topic and on export folds such topics together again.
 */
#include "tools/natter_file.h"

#include <cstdio>

#include "app/setup_file.h"
#include "kb/get_db.h"
#include "lettering/persian_text.h"
#include "lettering/utf8.h"
#include "tools/keyword_groups.h"

namespace natter::tools {
namespace {

constexpr char kCtrlZ = 0x1A;

// The size test has to come first: for a shorter `s` the subtraction would wrap around and substr
// would throw.
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string Describe(char32_t cp) {
  char buf[64];
  if (cp == U'\uFFFD') {
    std::snprintf(buf, sizeof buf, "malformed UTF-8 has no glyph code");
  } else {
    std::snprintf(buf, sizeof buf, "U+%04X has no glyph code", static_cast<unsigned>(cp));
  }
  return buf;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view bytes, bool stop_at_ctrl_z) {
  // Without a Ctrl-Z, find gives npos and substr keeps everything.
  if (stop_at_ctrl_z) bytes = bytes.substr(0, bytes.find(kCtrlZ));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    // Steps over the LF of a CR LF, which would otherwise end a second, empty line. "a\r\r\nb"
    // gives "a", "" and "b": the first CR stands alone, the second takes the LF with it.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // After a final line end `start` equals the size, so no empty line is added; empty data gives no
  // lines at all.
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

bool AnyLineBeginsWith(std::string_view bytes, std::string_view markers, bool stop_at_ctrl_z) {
  if (stop_at_ctrl_z) bytes = bytes.substr(0, bytes.find(kCtrlZ));
  // A line begins at the start and after every CR or LF; the LF of a CR LF
  // is no marker, so the byte after it is the one looked at.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if ((i == 0 || bytes[i - 1] == '\r' || bytes[i - 1] == '\n') &&
        markers.find(bytes[i]) != std::string_view::npos)
      return true;
  return false;
}

bool HasSetupName(std::string_view path) {
  return EndsWith(path, ".set") || EndsWith(path, ".set.txt");
}

FileKind GuessKind(std::string_view path, std::string_view bytes, bool stop_at_ctrl_z) {
  return HasSetupName(path) || AnyLineBeginsWith(bytes, "<", stop_at_ctrl_z)
             ? FileKind::kSetup
             : FileKind::kKnowledgeBase;
}

bool IsFileNameLine(FileKind kind, std::uint8_t marker) {
  return kind == FileKind::kSetup && (marker == '<' || marker == '>');
}

std::size_t MaxTextBytes(FileKind kind) {
  return kind == FileKind::kSetup ? app::kMaxSetupText : kb::kMaxKbText;
}

ImportResult ImportSource(FileKind kind, std::string_view source, bool drop_unknown) {
  ImportResult r;
  // Editors on some systems start UTF-8 files with a byte order mark.
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  const std::vector<std::string> lines = SplitLines(source, false);
  // Every source line is converted once, and its problems reported once,
  // even where a keyword group gives its replies to several topics.
  std::vector<std::string> converted(lines.size());
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::size_t number = n + 1;
    // An empty line has no marker to read; its entry in `converted` stays empty and is still
    // written as a bare CR LF.
    if (line.empty()) continue;
    const auto marker = static_cast<std::uint8_t>(line[0]);
    std::string_view text = std::string_view(line).substr(1);
    if (marker >= 0x80) {
      r.errors.push_back({number, 1, "a marker must be one ASCII character"});
      // The line is kept as it stands, so that `converted` still matches `lines` index for index.
      converted[n] = line;
      text = {};
    } else if (IsFileNameLine(kind, marker)) {
      converted[n] = std::string(1, static_cast<char>(marker)) + std::string(text);
    } else {
      lettering::GlyphLine g = lettering::LogicalToGlyph(text);
      // Columns in `unknown` count from 1 within the text, and the marker adds one more: in ":سلام
      // 😀" the emoji is sixth in the text and reported at column 7.
      if (!drop_unknown)
        for (const lettering::UnknownChar& u : g.unknown)
          r.errors.push_back({number, u.column + 1, Describe(u.character)});
      converted[n] = std::string(1, static_cast<char>(marker)) + g.glyphs;
    }
    // Every branch above leaves at least the marker, so the subtraction cannot wrap. The limit
    // applies to the converted text: 256 letters "a" in a knowledge base reply warn, 255 do not.
    // The text is written whole either way.
    if (converted[n].size() - 1 > MaxTextBytes(kind)) {
      r.warnings.push_back({number, 1,
                            "text is " + std::to_string(converted[n].size() - 1) +
                                " characters; Natter keeps the first " +
                                std::to_string(MaxTextBytes(kind))});
    }
  }
  if (kind == FileKind::kSetup) {
    for (std::size_t n = 0; n < converted.size(); ++n) {
      r.bytes += converted[n] + "\r\n";
      r.source_lines.push_back(n + 1);
    }
    return r;
  }
  // Groups are expanded from the source lines, not from `converted`; `source` in each result is a
  // 0-based index that fits both.
  ExpandedSource expanded = ExpandKeywordGroups(lines);
  r.warnings.insert(r.warnings.end(), expanded.warnings.begin(), expanded.warnings.end());
  for (const ExpandedLine& l : expanded.lines) {
    // A form made from a stem has no source line of its own to take from `converted`. Its unknown
    // characters are ignored here because the stem's line has already reported them.
    if (l.is_form) {
      r.bytes += ">" + lettering::LogicalToGlyph(std::u32string_view(l.form)).glyphs;
    } else {
      r.bytes += converted[l.source];
    }
    r.bytes += "\r\n";
    r.source_lines.push_back(l.source + 1);
  }
  return r;
}

std::string ExportNatterFile(FileKind kind, std::string_view natter_file) {
  const std::vector<std::string> raw = SplitLines(natter_file, true);
  std::vector<KbLine> lines(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Empty lines are flagged, since they have neither a marker nor a text to store.
    lines[i].empty_line = raw[i].empty();
    if (!raw[i].empty()) {
      lines[i].marker = static_cast<std::uint8_t>(raw[i][0]);
      lines[i].text = raw[i].substr(1);
    }
  }
  auto exported = [&](std::size_t i) {
    std::string out;
    if (!lines[i].empty_line) {
      out.push_back(static_cast<char>(lines[i].marker));
      out += IsFileNameLine(kind, lines[i].marker) ? lines[i].text
                                                  : lettering::GlyphToLogical(lines[i].text);
    }
    return out + "\n";
  };
  // For a setup file the list stays empty, and the loop below writes its lines one by one.
  std::vector<KeywordGroup> groups;
  if (kind == FileKind::kKnowledgeBase) groups = FindKeywordGroups(lines);
  std::string out;
  std::size_t next_group = 0;
  for (std::size_t i = 0; i < lines.size();) {
    // `next_group` moves on only when its group's first line is reached, so the groups must come
    // in file order and must not overlap.
    if (next_group < groups.size() && groups[next_group].begin == i) {
      // The group's ">" lines, then what followed them in the source.
      const KeywordGroup& g = groups[next_group++];
      // A stem is written once as ">stem+" in place of all its forms; a plain keyword is exported
      // from its own line.
      for (const SourceKeyword& k : g.keywords)
        out += k.is_stem ? ">" + lettering::ToUtf8(k.stem) + "+\n" : exported(k.first);
      for (std::size_t l = g.replies_begin; l < g.replies_end; ++l) out += exported(l);
      // Skips the repeated topics, whose replies have just been written once. Two topics sharing
      // two replies, with a comment and a "?" line in the first, take eight lines in the Natter
      // file and six in the source.
      i = g.end;
      continue;
    }
    out += exported(i);
    ++i;
  }
  return out;
}

}  // namespace natter::tools
