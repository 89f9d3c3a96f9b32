// Fuzzes the knowledge-base loader: any bytes as a knowledge-base file.
//
// The file is loaded into a fresh store; when the first byte is odd, with a
// budget of a few KiB so that the out-of-memory paths are reached too. A
// load may end the program (that is the loader's answer to a bad file); it
// must never crash, read out of bounds or leak. The same bytes are also read
// line by line to check the reader's promises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kb/file_platform_testing.h"
#include "kb/get_db.h"
#include "kb/marked_line_reader.h"
#include "kb/topic_store.h"

#include "fuzz_check.h"

using natter::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using natter::kb::testing::FilePlatform;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  FilePlatform p;
  p.SetMemoryOnly(true);
  p.AddFile("f.kb", bytes);
  if (size > 0 && (data[0] & 1) != 0) p.Memory().Reset(4096);
  p.SetReadPiece(size > 1 ? 1 + data[1] % 64 : 1);
  {
    natter::kb::TopicStore store(p);
    try {
      natter::kb::GetDB(p, "f.kb", store);
    } catch (const natter::platform::ExitRequest& e) {
      Check(e.code == 1 || e.code == 3);
    }
  }

  int error = 0;
  auto file = p.OpenInput("f.kb", &error);
  natter::kb::MarkedLineReader reader(*file, natter::kb::kMaxKbText);
  natter::kb::MarkedLine line;
  std::uint64_t number = 0;
  std::size_t consumed = 0;
  while (reader.Next(&line)) {
    Check(line.number == ++number);
    Check(line.bytes.size() <= natter::kb::kMaxKbText);
    Check(line.bytes.size() == std::min(line.full_length, natter::kb::kMaxKbText));
    Check(line.empty_line == (line.marker == 0x0D || line.marker == 0x0A));
    consumed += (line.empty_line ? 0 : 1) + line.full_length;
  }
  Check(!reader.failed());
  Check(consumed <= size);
  return 0;
}
