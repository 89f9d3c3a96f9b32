/*
 * Matches command-line arguments to the parameters declared in Params, converts their values and
 * delivers them to the caller's variables. The constructor handles the banner; Parse then offers
 * the arguments, fills the gaps from defaults and ends the program if a parameter is still empty.
 * Params and Count must therefore be set up between the two. FillParam is the single way in for
 * arguments and defaults alike, going through Convert and then CopyToTarget. Failures are reported
 * in the chosen language and end in an exit code, not in a return value.
 */
#include "cmdline/command_line.h"


#include "base/strings.h"
#include "lettering/font.h"
#include "platform/keyboard.h"

namespace natter::cmdline {

namespace {

using natter::Text;

// Limits only the copy kept in desc.Value; the conversion works on the uncut value.
constexpr std::size_t kMaxValue = 20;
constexpr std::size_t kMaxString = 30;
constexpr std::size_t kNameField = 10;
constexpr std::size_t kDescriptionField = 45;

// Exit codes of the descriptor machinery.
constexpr int kExitDone = 0;     // "/?" answered, or the person declined to overwrite
constexpr int kExitMissing = 1;  // a parameter left unfilled
constexpr int kExitBadValue = 2; // a file that cannot be opened or written, a bad number

Text Around(const CommandLineTexts::AroundName& parts, const Text& name) {
  return parts.left + name + parts.right;
}

// The empty test must come first, since indexing needs a byte to be there.
bool StartsWithSlash(const Text& t) { return !t.empty() && t[0] == '/'; }

// Pads on the left to `width`, never cutting.
Text PadLeft(const Text& t, std::size_t width) {
  return t.size() >= width ? t : base::Spaces(width - t.size()) + t;
}

// The variable a target points at, when it points at one of type T.
template <typename T>
T* TargetOf(ParamTarget& t) {
  T** p = std::get_if<T*>(&t);
  return p == nullptr ? nullptr : *p;
}

}  // namespace

void Say(platform::Platform& p, bool national_text, const Text& national, const Text& english) {
  if (national_text) {
    screen::WriteRight(p.Con(), national);
  } else {
    p.Con().WriteLn(english);
  }
}

CommandLine::CommandLine(platform::Platform& p, const std::vector<std::string>& args,
                         BannerSettings& settings, const CreditTexts& credits,
                         const Text& prog_name, const Text& english_title,
                         const Text& national_title, const CommandLineTexts& texts)
    : p_(p), settings_(settings), texts_(texts) {
  // The stored copies are cut at 255 bytes, which is why ReadBannerSwitches gets the original
  // strings: it has to see their full length.
  for (const std::string& a : args) args_.emplace_back(a);
  Count = 0;
  // Comes before the font and the banner because both depend on the language the switches choose.
  ReadBannerSwitches(args, settings_);
  // The national texts are drawn in the program's own letters.
  if (settings_.national_text) screen::LoadFont(p_.Video());
  ProgName = prog_name;
  DrawBanner(p_, settings_, credits, national_title, english_title);
}

void CommandLine::Say(const Text& national, const Text& english) {
  // The qualification is needed: a plain Say would find this member instead of the free function.
  cmdline::Say(p_, settings_.national_text, national, english);
}

void CommandLine::Parse() {
  // "/?" counts only as the first argument; further along it is offered like any other.
  if (!args_.empty() && args_[0] == Text("/?")) {
    ShowUsage();
    p_.Exit(kExitDone);
  }
  // Arguments go first and defaults second, so a default never takes the place of a given value.
  // An argument that no parameter accepts is dropped without a message.
  for (const Text& a : args_) OfferArgument(a);
  for (std::size_t i = 0; i < Count; ++i) {
    if (ApplyDefault(Params[i])) continue;
    // With no arguments at all the person gets the full usage; otherwise only the first parameter
    // still missing is named.
    if (args_.empty()) {
      ShowUsage();
    } else {
      ReportMissing(Params[i]);
    }
    p_.Exit(kExitMissing);
  }
}

void CommandLine::ShowUsage() {
  Say(texts_.UsageHeading, Text("Usage:"));
  Text line = Text("       C:\\> ") + ProgName;
  for (std::size_t i = 0; i < Count; ++i) line += Text("  ") + Params[i].Prefix + Params[i].Name;
  p_.Con().WriteLn(line);
  p_.Con().WriteLn();
  for (std::size_t i = 0; i < Count; ++i) ShowParamLine(Params[i]);
  p_.Con().WriteLn();
}

void CommandLine::ShowParamLine(const ParamDesc& desc) {
  // A name longer than 10 characters is not cut and pushes the rest of its line to the right,
  // while the description takes exactly 45 cells.
  Text line = PadLeft(desc.Name, kNameField) + Text(": ") +
              base::FitText(settings_.national_text, desc.Description, kDescriptionField) + Text(" ,");
  if (!desc.Default.empty()) line += Text("  Default : ") + desc.Default;
  p_.Con().WriteLn(line);
}

void CommandLine::ReportMissing(const ParamDesc& desc) { Say(desc.Text, desc.Text); }

bool CommandLine::ApplyDefault(ParamDesc& desc) {
  // The prefix is put in front so that the default passes the same prefix test as a typed
  // argument.
  if (!desc.Filled && !desc.Default.empty()) FillParam(desc.Prefix + desc.Default, desc);
  return desc.Filled;
}

void CommandLine::OfferArgument(const Text& argument) {
  // Parameters with a prefix get the first chance; otherwise a positional one declared earlier
  // would swallow their argument, as an empty prefix matches anything.
  for (std::size_t i = 0; i < Count; ++i) {
    ParamDesc& d = Params[i];
    if (d.Filled || d.Prefix.empty()) continue;
    FillParam(argument, d);
    if (d.Filled) return;
  }
  // An argument that looks like a switch never fills a positional parameter.
  if (StartsWithSlash(argument)) return;
  for (std::size_t i = 0; i < Count; ++i) {
    ParamDesc& d = Params[i];
    if (d.Filled) continue;
    FillParam(argument, d);
    if (d.Filled) return;
  }
}

void CommandLine::FillParam(const Text& argument, ParamDesc& desc) {
  if (desc.Filled) return;
  const std::size_t n = desc.Prefix.size();
  // Only the prefix is compared without regard to case; the value keeps
  // the case it was given in.
  if (base::UpperCase(argument.Sub(0, n)) != desc.Prefix) return;
  const Text value = argument.Sub(n);
  desc.Value = value;
  desc.Value.Cut(kMaxValue);
  // Convert fills desc.Data, which CopyToTarget then reads, so the order matters.
  Convert(value, desc);
  desc.Filled = true;
  CopyToTarget(desc);
}

void CommandLine::Convert(const Text& value, ParamDesc& desc) {
  const Text name = value;
  switch (desc.Kind) {
    case kInFile:
    case kInText: {
      int error = 0;
      std::unique_ptr<platform::InputFile> f = p_.OpenInput(name.str(), &error);
      if (f == nullptr) {
        Say(Around(texts_.FileNotFound, name),
            Text("Error: File ") + name +
                Text(desc.Kind == kInFile ? " not found!" : " not found"));
        // The code counts on Exit not returning; otherwise a null file would be stored and the
        // parameter marked as filled.
        p_.Exit(kExitBadValue);
      }
      desc.Data.in_file = std::move(f);
      break;
    }
    case kOutFile:
    case kOutText: {
      // Asked before the file is opened, so declining leaves its contents alone.
      if (base::FileExists(name.str())) AskOverwrite(name, desc.Kind == kOutText);
      int error = 0;
      std::unique_ptr<platform::OutputFile> f = p_.OpenOutput(name.str(), &error);
      if (f != nullptr && !f->Truncate()) f = nullptr;  // the person agreed to overwrite
      if (f == nullptr) {
        Say(texts_.CannotWrite, Text("Error: Can not write to this file"));
        p_.Exit(kExitBadValue);
      }
      desc.Data.out_file = std::move(f);
      break;
    }
    case kHexValue:
    case kDecValue: {
      // An empty value is 0 for the hexadecimal kind but an error for the decimal one.
      const bool ok = desc.Kind == kHexValue ? base::HexToNum(value, &desc.Data.number)
                                             : base::DecToNum(value, &desc.Data.number);
      if (!ok) {
        Say(desc.Text + texts_.BadNumberSuffix, Text("Error: ") + desc.Text);
        p_.Exit(kExitBadValue);
      }
      break;
    }
    case kCharValue:
      desc.Data.character = value.empty() ? 0 : value[0];
      break;
    case kStringValue:
      desc.Data.string = value;
      desc.Data.string.Cut(kMaxString);
      break;
    default:  // kNoConversion and unknown kinds: nothing to convert
      break;
  }
}

void CommandLine::AskOverwrite(const Text& name, bool text_kind) {
  Say(Around(texts_.OverwriteQuestion, name),
      Text("Warning: File ") + name +
          Text(text_kind ? " is already exists ,Overwrite ?" : " already exists ,Overwrite ?"));
  // Only N and Y leave the loop, in either case. N ends the program with the code for success; any
  // other key brings a reminder and another wait.
  for (;;) {
    std::uint16_t key = platform::GetKeyCode(p_);
    if (key >= 'a' && key <= 'z') key = static_cast<std::uint16_t>(key - 'a' + 'A');
    if (key == 'N') {
      Say(texts_.OkAnswer, Text("Ok !"));
      p_.Exit(kExitDone);
    }
    if (key == 'Y') {
      if (text_kind) {
        Say(texts_.OkAnswer, Text("Ok !"));
      } else {
        Say(texts_.AllRightAnswer, Text("All right !"));
      }
      return;
    }
    if (text_kind) {
      Say(texts_.PressNOrY, Text("Press N or Y key"));
    } else {
      Say(texts_.PressYOrN, Text("Press Y or N key"));
    }
  }
}

void CommandLine::CopyToTarget(ParamDesc& desc) {
  const ParamData& d = desc.Data;
  const std::uint8_t k = desc.Kind;
  // The target holds one pointer type at a time, so at most one branch can apply. Files are copied
  // as shared pointers: the descriptor and the target then own the same open file.
  ParamTarget& t = desc.Target;
  // A target whose type does not suit the kind receives nothing.
  if (auto* in = TargetOf<std::shared_ptr<platform::InputFile>>(t);
      in != nullptr && (k == kInFile || k == kInText)) {
    *in = d.in_file;
  } else if (auto* out = TargetOf<std::shared_ptr<platform::OutputFile>>(t);
             out != nullptr && (k == kOutFile || k == kOutText)) {
    *out = d.out_file;
  } else if (auto* number = TargetOf<std::uint16_t>(t);
             number != nullptr && (k == kHexValue || k == kDecValue)) {
    *number = d.number;
  } else if (auto* character = TargetOf<std::uint8_t>(t); character != nullptr && k == kCharValue) {
    *character = d.character;
  } else if (auto* string = TargetOf<Text>(t); string != nullptr && k == kStringValue) {
    *string = d.string;
  }
}

}  // namespace natter::cmdline
