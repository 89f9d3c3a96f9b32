/*
 * Turns an expectations file into cases and judges a conversation's outcomes against them.
 * ParseExpectations builds the cases, TypedLines supplies their inputs as the conversation's
 * lines, Check takes the outcome of one case at a time, and Report prints the failures and totals.
 * A case's index ties these steps together, so the conversation must be fed one line per case, in
 * order. Topics are judged by their replies, looked up in the conversation's own store when Check
 * runs.
 */
#include "tools/explain_expect.h"

#include "kb/get_db.h"
#include "lettering/persian_text.h"
#include "lettering/utf8.h"
#include "tools/inflection.h"
#include "tools/natter_file.h"

namespace natter::tools {
namespace {

constexpr std::string_view kTopicPrefix = "topic:";

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Walks both lists in step, so order and length count: R1, R2 differs from R1 alone, and two empty
// lists are equal.
bool SameReplies(const kb::ResponceNode* a, const kb::ResponceNode* b) {
  for (; a != nullptr && b != nullptr; a = a->Next, b = b->Next)
    if (a->Text.ToText() != b->Text.ToText()) return false;
  return a == nullptr && b == nullptr;
}

// The keyword goes through glyph form and then kb::TopicKeyword, because the store is searched by
// the normalised keyword, not by the text as written.
const kb::TopicNode* FindKeyword(const kb::TopicStore& store, std::u32string_view keyword) {
  const Text glyphs(lettering::LogicalToGlyph(keyword).glyphs);
  return store.FindTopic(kb::TopicKeyword(glyphs));
}

// The topic that KEYWORD names: the topic of that keyword, or for a verb's
// present stem (which is no keyword of its own: «می‌دو» stands for «می‌دوم»,
// «می‌دوی», ...) the topic of its first form that a knowledge base defines.
const kb::TopicNode* FindExpected(const kb::TopicStore& store, const std::string& keyword) {
  std::u32string written = lettering::FromUtf8(keyword);
  // The direct lookup comes first, so a keyword the store really holds wins over its reading as a
  // stem.
  if (const kb::TopicNode* t = FindKeyword(store, written)) return t;
  // Written without its ZWNJ («میدو»), as a keyword may be.
  if (written.size() > 2 && written.compare(0, 2, U"می") == 0 && written[2] != U'\u200C')
    written.insert(2, 1, U'\u200C');
  // What is neither a keyword nor a stem ends as null, which Check reports as a keyword no
  // knowledge base defines.
  if (!IsVerbStem(written)) return nullptr;
  for (const std::u32string& form : ExpandStem(written).forms)
    if (const kb::TopicNode* t = FindKeyword(store, form)) return t;
  return nullptr;
}

}  // namespace

// Cases are appended to what *cases already holds; after a failure, those read before the bad line
// remain in it.
bool ParseExpectations(std::string_view bytes, std::vector<Expectation>* cases,
                       std::string* error) {
  // A byte order mark left in place would hide a "#" at the start of the first line or become part
  // of the first input.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::vector<std::string> lines = SplitLines(bytes, false);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    // The blank test must come first, since front() needs a non-empty line. A "#" counts only in
    // the first column.
    if (Trimmed(line).empty() || line.front() == '#') continue;
    // The last TAB splits the line, so an input may hold TABs itself: "a<TAB>b<TAB>none" has the
    // input "a<TAB>b".
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos) {
      *error = std::to_string(n + 1) + ": no TAB between the input and what is expected";
      return false;
    }
    Expectation e;
    e.line = n + 1;
    e.input = std::string(line.substr(0, tab));
    const std::string_view expected = Trimmed(line.substr(tab + 1));
    if (expected == "none") {
      e.none = true;
    } else if (expected.substr(0, kTopicPrefix.size()) == kTopicPrefix &&
               !Trimmed(expected.substr(kTopicPrefix.size())).empty()) {
      std::string_view keyword = Trimmed(expected.substr(kTopicPrefix.size()));
      // A stem's "+" is no part of its keyword; taken off when written.
      if (keyword.size() > 1 && keyword.back() == '+') keyword.remove_suffix(1);
      e.keyword = std::string(keyword);
    } else {
      *error = std::to_string(n + 1) + ": expected \"topic:KEYWORD\" or \"none\", not \"" +
               std::string(expected) + "\"";
      return false;
    }
    cases->push_back(std::move(e));
  }
  return true;
}

std::string ExpectationChecker::TypedLines() const {
  std::string typed;
  for (const Expectation& e : cases_) typed += e.input + "\n";
  return typed;
}

void ExpectationChecker::Check(std::size_t index, const kb::TopicStore* store,
                               const kb::TopicNode* answered, const std::string& rule,
                               const std::string& keyword, const std::string& place,
                               const std::string& reply) {
  // The first verdict on a case stands: a repeated index, or one past the last case, changes
  // nothing.
  if (index >= cases_.size() || checked_[index]) return;
  checked_[index] = true;
  const Expectation& e = cases_[index];
  std::string why;
  // A line without words passes here too, as its `answered` is null.
  if (e.none) {
    if (answered != nullptr) why = "expected no topic";
  } else if (store == nullptr) {
    why = "expected topic:" + e.keyword + "; the line has no words";
  } else {
    const kb::TopicNode* want = FindExpected(*store, e.keyword);
    // Tested before the replies are compared, so a mistyped keyword gets a message of its own.
    if (want == nullptr) {
      why = "expected topic:" + e.keyword + ", which no knowledge base defines";
    } else if (answered == nullptr || !SameReplies(answered->Responces, want->Responces)) {
      why = "expected topic:" + e.keyword;
    }
  }
  if (why.empty()) {
    ++passed_;
    return;
  }
  // Empty parts are left out: a full one reads "topic K (a.kb:9): R1", a line without words just
  // "dropped".
  std::string got = rule;
  if (!keyword.empty()) got += " " + keyword;
  if (!place.empty()) got += " (" + place + ")";
  if (!reply.empty()) got += ": " + reply;
  failures_.push_back(file_ + ":" + std::to_string(e.line) + ": " + e.input + ": " + why +
                      ", got " + got);
}

bool ExpectationChecker::Report(std::FILE* out) const {
  std::size_t failed = failures_.size();
  for (const std::string& f : failures_) std::fprintf(out, "%s\n", f.c_str());
  // Unreached cases are counted in the local total only, so a second call prints the same. Passed
  // and failed together always equal the number of cases.
  for (std::size_t i = 0; i < cases_.size(); ++i) {
    if (checked_[i]) continue;
    ++failed;
    std::fprintf(out, "%s:%zu: %s: not reached; the conversation had ended\n", file_.c_str(),
                 cases_[i].line, cases_[i].input.c_str());
  }
  std::fprintf(out, "%zu passed, %zu failed\n", passed_, failed);
  return failed == 0;
}

}  // namespace natter::tools
