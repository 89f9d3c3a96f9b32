// CommandLine: the banner library's one object. Constructing it settles the
// text set, draws the banner box and remembers the program's name; Parse
// then answers "/?" with the usage text and fills the program's typed
// parameter descriptors from the arguments.
//
// A descriptor (ParamDesc) stands for one parameter: an input or output
// file, a hexadecimal or decimal number, a character or a short text, with
// an optional switch prefix (matched in any letter case) and an optional
// default. A program sets its descriptors up by writing Params and Count
// between construction and Parse; Natter declares none. Every message is
// bilingual and goes through Say, which follows the banner's choice of text
// set: national texts right-aligned to column 79, English from the left.
//
// Values keep the case they were typed in: on a case-sensitive file system
// an upper-cased file name would name another file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/text.h"
#include "cmdline/banner.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace natter::cmdline {

// What a descriptor converts its value text into.
enum ParamKind : std::uint8_t {
  kInFile = 0,       // an existing file, opened for reading byte by byte
  kOutFile = 1,      // a file created or emptied for writing, after asking
  kInText = 2,       // an existing text file, opened for reading
  kOutText = 3,      // a text file created or emptied for writing, after asking
  kHexValue = 4,     // a 16-bit number in hexadecimal
  kDecValue = 5,     // a 16-bit number in decimal (or "$" and hexadecimal)
  kNoConversion = 6, // marked filled; nothing is converted or copied
  kCharValue = 7,    // the value's first character
  kStringValue = 8,  // the value as a text of at most 30 characters
};

// A converted value; only the member of the descriptor's kind is set.
struct ParamData {
  std::shared_ptr<platform::InputFile> in_file;    // kInFile, kInText
  std::shared_ptr<platform::OutputFile> out_file;  // kOutFile, kOutText
  std::uint16_t number = 0;                      // kHexValue, kDecValue
  std::uint8_t character = 0;                    // kCharValue (0 for an empty value)
  Text string;                                   // kStringValue
};

// A program variable that receives a copy of the converted value; its type
// must suit the descriptor's kind (a file handle for kinds 0-3, a number for
// 4 and 5, a character for 7, a text for 8). Nothing is copied for kind 6.
using ParamTarget =
    std::variant<std::monostate, std::shared_ptr<platform::InputFile>*,
                 std::shared_ptr<platform::OutputFile>*, std::uint16_t*, std::uint8_t*, Text*>;

struct ParamDesc {
  bool Filled = false;
  std::uint8_t Kind = kStringValue;
  natter::Text Text;         // at most 60: shown when the parameter is missing or its number is bad
  natter::Text Description;  // at most 60: the usage's description column
  natter::Text Prefix;       // at most 5, in capitals; empty for a positional parameter
  natter::Text Value;        // at most 20: the argument text behind the prefix
  natter::Text Name;         // at most 20: the parameter's name in the usage
  natter::Text Default;      // at most 20: used when no argument fills it; empty: required
  ParamTarget Target;
  ParamData Data;
};

// The library's national messages (glyph code). A message that holds a file
// name is kept as the two parts that stand on either side of it: the name
// goes between `left` and `right`.
struct CommandLineTexts {
  struct AroundName {
    natter::Text left, right;
  };
  natter::Text UsageHeading;      // "Usage:"
  AroundName FileNotFound;        // "Error: File <name> not found!"
  natter::Text CannotWrite;       // "Error: Can not write to this file"
  natter::Text BadNumberSuffix;   // follows the descriptor's Text: "Error: <Text>"
  AroundName OverwriteQuestion;   // "Warning: File <name> already exists ,Overwrite ?"
  natter::Text PressYOrN;         // "Press Y or N key"
  natter::Text PressNOrY;         // "Press N or Y key"
  natter::Text OkAnswer;          // "Ok !"
  natter::Text AllRightAnswer;    // "All right !"
};

// Writes `national` right-aligned to column 79 when `national_text`, else
// `english` from the cursor; then ends the line.
void Say(platform::Platform& p, bool national_text, const natter::Text& national,
         const natter::Text& english);

class CommandLine {
 public:
  static constexpr std::size_t kMaxParams = 10;

  // Reads the banner switches among `args` (the arguments after the program
  // name) into `settings`, loads the font when the national text set is
  // chosen, and draws the banner box. `p`, `settings` and `texts` must
  // outlive the object.
  CommandLine(platform::Platform& p, const std::vector<std::string>& args,
              BannerSettings& settings, const CreditTexts& credits,
              const natter::Text& prog_name, const natter::Text& english_title,
              const natter::Text& national_title, const CommandLineTexts& texts);
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // "/?" as the first argument: the usage text, then exit code 0.
  // Otherwise offers every argument to the descriptors, then fills the
  // unfilled ones from their defaults; the first still unfilled one is
  // reported (the whole usage when there are no arguments) and ends the
  // program with exit code 1. A file that cannot be opened or written, or a
  // bad number, ends it with exit code 2 after its message; the answer N to
  // the overwrite question ends it with exit code 0.
  void Parse();
  void ShowUsage();

  // Say with the text set of this run.
  void Say(const natter::Text& national, const natter::Text& english);

  // The steps of Parse, open for the library's tests.
  void OfferArgument(const natter::Text& argument);
  void FillParam(const natter::Text& argument, ParamDesc& desc);
  bool ApplyDefault(ParamDesc& desc);
  void ReportMissing(const ParamDesc& desc);
  void ShowParamLine(const ParamDesc& desc);

  std::array<ParamDesc, kMaxParams> Params;
  std::uint8_t Count = 0;
  natter::Text ProgName;

 private:
  void Convert(const natter::Text& value, ParamDesc& desc);
  void AskOverwrite(const natter::Text& name, bool text_kind);
  void CopyToTarget(ParamDesc& desc);

  platform::Platform& p_;
  std::vector<natter::Text> args_;
  BannerSettings& settings_;
  const CommandLineTexts& texts_;
};

}  // namespace natter::cmdline
