// Fuzzes set-up: any bytes as a setup file. Its "<" lines may name "a.kb",
// which holds the same bytes, so that the setup reader and the loader meet;
// every other name is not found (the fuzzer touches no real file).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/setup_file.h"
#include "kb/file_platform_testing.h"
#include "kb/topic_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using natter::kb::testing::FilePlatform;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  FilePlatform p;
  p.SetMemoryOnly(true);
  p.AddFile("s.set", bytes);
  p.AddFile("a.kb", bytes);
  if (size > 0 && (data[0] & 1) != 0) p.Memory().Reset(2048);
  const natter::app::SetupTexts builtins = {"\x81\x82", "\x83", "\x84\x85\x86", "BYE", "\x87"};
  natter::Text tail("\x90\x91");
  natter::Text log;
  natter::kb::TopicStore store(p);
  try {
    natter::app::SetUpFile(p, "s.set", builtins, tail, store, &log);
  } catch (const natter::platform::ExitRequest& e) {
    if (e.code < 1 || e.code > 3) std::abort();
    return 0;
  }
  // A finished set-up leaves no pool empty and a farewell topic.
  if (store.DefaultReplies() == nullptr || store.RepeatReplies() == nullptr ||
      store.SingleWordReplies() == nullptr || store.FindTopic("BYE") == nullptr) {
    std::abort();
  }
  return 0;
}
