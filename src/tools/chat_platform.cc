#include "tools/chat_platform.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "screen/glyph_input.h"
#include "screen/headless_platform.h"
#include "screen/screen_dump.h"

namespace natter::tools {
namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;

}  // namespace

ChatPlatform::ChatPlatform(std::FILE* in) : in_(in), decoder_(&screen::GlyphForUnicode) {}

bool ChatPlatform::NextLine() {
  std::string line;
  int c;
  while ((c = std::fgetc(in_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (c == EOF && line.empty()) return false;
  // A script written on another system ends its lines in CR LF; the CR is
  // part of the line end, not a second Enter.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<screen::KeyStroke> keys;
  decoder_.Feed(line, &keys);
  decoder_.Flush(&keys);
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  keys_.push_back({kEnter, 0});
  return true;
}

screen::KeyStroke ChatPlatform::ReadKey() {
  while (keys_.empty() && !ended_) ended_ = !NextLine();
  if (keys_.empty()) return {kEsc, 0};
  screen::KeyStroke k = keys_.front();
  keys_.pop_front();
  return k;
}

screen::CivilTime ChatPlatform::LocalTime() { return screen::SystemLocalTime(); }

void ChatPlatform::EndProcess(int code) {
  if (on_exit_ != nullptr) on_exit_(code);
  if (code != 0) {
    const std::string text = screen::ScreenText(Video());
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

}  // namespace natter::tools
