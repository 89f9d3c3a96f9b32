/*
 * Builds the small-terminal message and breaks it greedily into lines, counting bytes as columns,
 * which holds for ASCII text.
 */
#include "platform/terminal/size_notice.h"

#include <cstdio>

#include "screen/video_mem.h"

namespace natter::platform {

std::string SizeNotice(int width, int height) {
  char notice[160];
  std::snprintf(notice, sizeof notice,
                "Natter needs a terminal of at least %dx%d; this one is %dx%d. Please enlarge it.",
                screen::kColumns, screen::kRows, width, height);
  return notice;
}

std::vector<std::string> WrapToWidth(const std::string& text, int width) {
  std::vector<std::string> out;
  // With a width of 0 the cutting branch below would erase nothing and loop forever.
  if (width < 1) return out;
  const std::size_t w = static_cast<std::size_t>(width);
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end;
    while (!word.empty()) {
      // Room left after a joining space; the test keeps the unsigned subtraction from wrapping. At
      // width 40, a 40-byte line gives 0, so "it." starts a new line.
      const std::size_t room = line.empty() ? w : (line.size() + 1 < w ? w - line.size() - 1 : 0);
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        word.clear();
      } else if (!line.empty()) {
        out.push_back(line);
        line.clear();
      } else {
        // Reached only with an empty line; the last piece stays open for following words.
        out.push_back(word.substr(0, w));
        word.erase(0, w);
      }
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace natter::platform
