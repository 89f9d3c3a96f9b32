#include "tools/natter_file.h"

#include <cstdio>

#include "lettering/persian_text.h"

namespace natter::tools {
namespace {

constexpr char kCtrlZ = 0x1A;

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
  if (stop_at_ctrl_z) bytes = bytes.substr(0, bytes.find(kCtrlZ));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

FileKind GuessKind(std::string_view path, const std::vector<std::string>& lines) {
  if (EndsWith(path, ".set") || EndsWith(path, ".set.txt")) return FileKind::kSetup;
  for (const std::string& l : lines)
    if (!l.empty() && l[0] == '<') return FileKind::kSetup;
  return FileKind::kKnowledgeBase;
}

bool IsFileNameLine(FileKind kind, std::uint8_t marker) {
  return kind == FileKind::kSetup && (marker == '<' || marker == '>');
}

std::size_t MaxTextBytes(FileKind kind) { return kind == FileKind::kSetup ? 80 : 255; }

ImportResult ImportSource(FileKind kind, std::string_view source, bool drop_unknown) {
  ImportResult r;
  // Editors on some systems start UTF-8 files with a byte order mark.
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  const std::vector<std::string> lines = SplitLines(source, false);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::size_t number = n + 1;
    r.source_lines.push_back(number);
    if (line.empty()) {
      r.bytes += "\r\n";
      continue;
    }
    const auto marker = static_cast<std::uint8_t>(line[0]);
    std::string_view text = std::string_view(line).substr(1);
    std::string converted;
    if (marker >= 0x80) {
      r.errors.push_back({number, 1, "a marker must be one ASCII character"});
      converted = line;
      text = {};
    } else if (IsFileNameLine(kind, marker)) {
      converted = std::string(1, static_cast<char>(marker)) + std::string(text);
    } else {
      lettering::GlyphLine g = lettering::LogicalToGlyph(text);
      if (!drop_unknown)
        for (const lettering::UnknownChar& u : g.unknown)
          r.errors.push_back({number, u.column + 1, Describe(u.character)});
      converted = std::string(1, static_cast<char>(marker)) + g.glyphs;
    }
    if (converted.size() - 1 > MaxTextBytes(kind)) {
      r.warnings.push_back({number, 1,
                            "text is " + std::to_string(converted.size() - 1) +
                                " characters; Natter keeps the first " +
                                std::to_string(MaxTextBytes(kind))});
    }
    r.bytes += converted;
    r.bytes += "\r\n";
  }
  return r;
}

std::string ExportNatterFile(FileKind kind, std::string_view natter_file) {
  std::string out;
  for (const std::string& line : SplitLines(natter_file, true)) {
    if (!line.empty()) {
      const auto marker = static_cast<std::uint8_t>(line[0]);
      out.push_back(line[0]);
      std::string_view text = std::string_view(line).substr(1);
      out += IsFileNameLine(kind, marker) ? std::string(text) : lettering::GlyphToLogical(text);
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace natter::tools
