// The expectations of `natter-tools explain --expect`: lines as a person
// types them, each with the topic (or none) that must answer it.
//
// A file holds one case per line, INPUT<TAB>EXPECTED, where EXPECTED is
// `topic:KEYWORD` (the keyword in UTF-8 as a source's ">" line writes it,
// without a stem's "+") or `none`. Lines starting with "#" and blank lines
// are comments. The cases run in order as one conversation, so a case sees
// the replies and the history of the ones before it.
//
// `topic:KEYWORD` passes when the topic that answered has the same reply
// list as KEYWORD's topic: any keyword of a keyword group, or any form of a
// stem, stands for the whole group. A verb's present stem (`می‌دو` of a
// `>می‌دو+` line) is no keyword itself; it names the topic of its forms. `none` passes when no topic answered
// (another rule did, or the line had no words).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kb/topic_store.h"

namespace natter::tools {

struct Expectation {
  std::size_t line = 0;  // 1-based line of the file
  std::string input;     // UTF-8, reading order
  bool none = false;     // no topic may answer
  std::string keyword;   // topic:KEYWORD, when !none
};

// Reads the cases of an expectations file. On a line that is neither a case
// nor a comment, sets *error to "LINE: why" and returns false.
bool ParseExpectations(std::string_view bytes, std::vector<Expectation>* cases,
                       std::string* error);

class ExpectationChecker {
 public:
  ExpectationChecker(std::string file, std::vector<Expectation> cases)
      : file_(std::move(file)), cases_(std::move(cases)), checked_(cases_.size(), false) {}

  // The inputs, one per line, to be typed in order.
  std::string TypedLines() const;

  // Case `index` (counted from 0) was answered by `rule` from `answered`
  // (null: no topic), in a conversation whose store is `store` (null: the
  // line had no words and got no reply). `keyword`, `place` and `reply` are
  // for the failure message.
  void Check(std::size_t index, const kb::TopicStore* store, const kb::TopicNode* answered,
             const std::string& rule, const std::string& keyword, const std::string& place,
             const std::string& reply);

  // Writes each failure as "FILE:LINE: message" (cases the conversation
  // never reached, after its farewell, fail too) and "N passed, N failed".
  // True when none failed.
  bool Report(std::FILE* out) const;

 private:
  std::string file_;
  std::vector<Expectation> cases_;
  std::vector<bool> checked_;
  std::vector<std::string> failures_;
  std::size_t passed_ = 0;
};

}  // namespace natter::tools
