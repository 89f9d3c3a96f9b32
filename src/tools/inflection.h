// The Persian forms of a stem that a knowledge-base source marks with "+".
//
// A keyword finds only the word it spells: `خسته` does not find «خسته‌ام»,
// «خستم» or «خسته‌ست». A source line `>خسته+` stands for the stem and the
// forms Persian makes of it with its endings; `>می‌خور+`, a stem that begins
// with «می‌», stands for the present tense of a verb («می‌خورم»,
// «نمی‌خوری», ...). `natter-tools import` writes one topic per form, and
// export and lint recognise the forms again. The endings are one reviewed
// table in inflection.cc; `docs/knowledge-base.md` spells them out.
//
// Texts here are Unicode in logical order. A form puts a ZWNJ between the
// stem and an ending that Persian writes apart (`کتاب‌ها`, `خسته‌ام`) where the
// stem's last letter could join the ending; typed words find the form with
// or without it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace natter::tools {

// Typed words are cut to this many letters, so a longer form is never found.
inline constexpr std::size_t kMaxFormLetters = 25;
// A noun or adjective stem of fewer letters makes forms that are likely to
// be other everyday words («سر» gives «سری», «سرم»).
inline constexpr std::size_t kMinStemLetters = 3;

struct StemForms {
  // The forms in a fixed order, without duplicates (forms that differ only
  // in a ZWNJ count as one); a noun stem's first form is the stem itself.
  std::vector<std::u32string> forms;
  // Forms of more than kMaxFormLetters letters, left out of `forms`.
  std::vector<std::u32string> too_long;
};

// Whether `stem` (the text of a ">" line without its "+") is a verb's
// present stem: «می‌» followed by at least one letter.
bool IsVerbStem(std::u32string_view stem);

// The forms of `stem`, after its letters have been folded as typing folds
// them (lettering/letter_folds.h) and its spaces removed. A noun stem's own
// form is always kept, whatever its length.
StemForms ExpandStem(std::u32string_view stem);

// Letters of a stem as the word splitter counts them (ZWNJ and spaces take
// no cell); for a verb stem, the letters after «می‌».
std::size_t StemLetters(std::u32string_view stem);

// Whether a stem is too short to expand safely: a noun stem of fewer than
// kMinStemLetters letters, or a verb stem with nothing after «می‌».
bool StemTooShort(std::u32string_view stem);

}  // namespace natter::tools
