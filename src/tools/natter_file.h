// Natter's files and their UTF-8 sources, line by line.
//
// A Natter file (a knowledge base or a setup file) is lines of one marker
// byte and a text; texts are glyph code in screen order, lines end in CR LF.
// Its source, the file an author writes, has the same markers (ASCII) and
// the same lines, but texts are Unicode in logical order and lines may end
// any way an editor likes. Importing converts every text except the file
// names of a setup file ("<" and ">" lines), which stay byte for byte;
// exporting does the reverse. A line's marker is its first byte and is
// never converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace natter::tools {

enum class FileKind { kKnowledgeBase, kSetup };

// The lines of `bytes` without their line ends: a line ends at CR LF, CR or
// LF; the end of the data ends the last line (a final line end adds no empty
// line). With `stop_at_ctrl_z`, a Ctrl-Z byte ends the file, as Natter reads
// it.
std::vector<std::string> SplitLines(std::string_view bytes, bool stop_at_ctrl_z);

// Whether a line of `bytes`, split as SplitLines splits them, begins with
// one of the bytes of `markers` (which hold no CR or LF). Nothing is
// copied: a file of a million lines is looked through in place.
bool AnyLineBeginsWith(std::string_view bytes, std::string_view markers, bool stop_at_ctrl_z);

// Whether `path` ends in ".set" or ".set.txt", the names of setup files.
bool HasSetupName(std::string_view path);

// A setup file when `path` has a setup file's name or a line of `bytes`
// begins with "<" (no knowledge base may); otherwise a knowledge base.
FileKind GuessKind(std::string_view path, std::string_view bytes, bool stop_at_ctrl_z);

// Whether the text after `marker` is a file name, kept unconverted.
bool IsFileNameLine(FileKind kind, std::uint8_t marker);

// One problem of a source, for a "FILE:LINE:COLUMN: message" report.
struct SourceProblem {
  std::size_t line;    // 1-based
  std::size_t column;  // 1-based, in characters, the marker counted
  std::string message;
};

struct ImportResult {
  std::string bytes;                    // the Natter file, CR LF line ends
  std::vector<SourceProblem> errors;    // characters with no glyph code
  std::vector<SourceProblem> warnings;  // texts longer than Natter keeps
  // For each line of `bytes`, the 1-based number of the source line it was
  // made from, so that problems found in the result can name the source.
  std::vector<std::size_t> source_lines;
};

// Converts a UTF-8 source in logical order to a Natter file. A character
// with no glyph code is an error unless `drop_unknown`, which leaves it out
// silently; the output is complete either way. A leading UTF-8 byte order
// mark is dropped.
ImportResult ImportSource(FileKind kind, std::string_view source, bool drop_unknown);

// Converts a Natter file to logical-order UTF-8 with LF line ends, reading
// it as Natter does (any line end, Ctrl-Z ends it).
std::string ExportNatterFile(FileKind kind, std::string_view natter_file);

// How many bytes of a text Natter keeps for `kind`: 255 for a knowledge
// base, 80 for a setup file.
std::size_t MaxTextBytes(FileKind kind);

}  // namespace natter::tools
