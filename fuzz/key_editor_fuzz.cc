// Fuzzes the keyboard path: any bytes as what a terminal sends, decoded by
// KeyDecoder (cut into reads of a size the first byte chooses) and typed
// into the line editor, line after line. Keys must be real keys, the line
// never longer than the field, and nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/line_editor.h"
#include "lettering/glyph_input.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/memory_platform.h"
#include "screen/windows.h"

#include "fuzz_check.h"

using natter::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 37;
  const bool flush_between = (data[0] & 0x80) != 0;  // as after a pause in typing
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  natter::platform::KeyDecoder decoder(&natter::lettering::GlyphForUnicode);
  std::vector<natter::platform::KeyStroke> keys;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Feed(bytes.substr(at, piece), &keys);
    if (flush_between) decoder.Flush(&keys);
  }
  decoder.Flush(&keys);
  Check(!decoder.Pending());
  for (const auto& k : keys) Check(k.ch != 0 || k.scan != 0);

  natter::platform::MemoryPlatform p;
  natter::screen::ShowHeader(p.Con(), natter::screen::HeaderTexts{});
  for (const auto& k : keys) p.PushKey(k);
  p.PushKeyCode(natter::platform::kKeyEsc);
  natter::Text line, previous;
  while (p.KeysLeft() > 0) {
    const std::uint16_t end = natter::editor::EditLine(p, '<', line, previous, 78, 25, 75);
    Check(end == natter::platform::kKeyEnter || end == natter::platform::kKeyEsc);
    Check(line.size() <= 75);
    previous = line;
    line.clear();
  }
  return 0;
}
