#include "tools/inflection.h"

#include <set>

#include "lettering/glyph_code.h"
#include "lettering/letter_folds.h"

namespace natter::tools {
namespace {

constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kAlef = 0x0627;
constexpr char32_t kWaw = 0x0648;
constexpr char32_t kHeh = 0x0647;
constexpr char32_t kYeh = 0x06CC;
constexpr std::u32string_view kVerbPrefix = U"می\u200C";

// How a noun or adjective stem ends, which decides how its endings are
// spelled.
enum StemEnd : unsigned {
  kConsonant = 1,  // کتاب, دوست; also a heh that is said, after alef or waw: ماه, کوه
  kSilentHeh = 2,  // خسته, گربه: the heh is the vowel -e
  kAlefEnd = 4,    // هوا, غذا
  kWawEnd = 8,     // دارو, پتو
  kYehEnd = 16,    // صندلی, زندگی
  kAnyEnd = 31,
};

// One ending. `apart`: Persian writes it apart from the stem, so a ZWNJ
// goes between them when the stem's last letter could join it. `drop_heh`:
// the colloquial contraction that writes the ending in place of a silent
// heh (خسته + م = خستم). `base`: for an ending stacked on another (مو is
// م then the object marker و), how many of its first letters are that
// other ending; a form whose base form is never produced is not produced
// either (خانه gives no «خانمو», since «خانم» is another word).
struct Ending {
  unsigned ends;
  bool apart;
  bool drop_heh;
  std::u32string_view text;
  std::size_t base = 0;
};

// The reviewed table of noun and adjective endings, in the order the forms
// are written. Groups: possessive and personal endings, the copula, plural
// ها and its endings, the colloquial plural -ا, plural ان, comparative and
// superlative; then the colloquial endings stacked on these: the object
// marker و (رو after a vowel, for «را»), a possessive with the copula or a
// person (مادرمه, عاشقتم), the plurals with ezafe, object marker and
// person (آهنگای, کتابامو, بچه‌هامن), the comparative with a person
// (بهتره), and the colloquial plural -ا after yeh (گوشیا).
constexpr Ending kNounEndings[] = {
    // possessive (م ت ش, مون تون شون colloquial, مان تان شان written) and
    // personal (-ی, -یم, ...) endings after a consonant; ه is the copula
    {kConsonant, false, false, U"م"},   {kConsonant, false, false, U"ت"},
    {kConsonant, false, false, U"ش"},   {kConsonant, false, false, U"مون"},
    {kConsonant, false, false, U"تون"}, {kConsonant, false, false, U"شون"},
    {kConsonant, false, false, U"مان"}, {kConsonant, false, false, U"تان"},
    {kConsonant, false, false, U"شان"}, {kConsonant, false, false, U"ی"},
    {kConsonant, false, false, U"یم"},  {kConsonant, false, false, U"ید"},
    {kConsonant, false, false, U"ین"},  {kConsonant, false, false, U"ن"},
    {kConsonant, false, false, U"ند"},  {kConsonant, false, false, U"ه"},
    // after a silent heh: the written endings with alef (خسته‌ام), the
    // colloquial ones (خسته‌م), ezafe and indefinite -ی (قهوه‌ی), copula ست
    {kSilentHeh, true, false, U"ام"},  {kSilentHeh, true, false, U"ات"},
    {kSilentHeh, true, false, U"اش"},  {kSilentHeh, true, false, U"ای"},
    {kSilentHeh, true, false, U"ایم"}, {kSilentHeh, true, false, U"اید"},
    {kSilentHeh, true, false, U"این"}, {kSilentHeh, true, false, U"اند"},
    {kSilentHeh, true, false, U"ان"},  {kSilentHeh, true, false, U"م"},
    {kSilentHeh, true, false, U"ت"},   {kSilentHeh, true, false, U"ش"},
    {kSilentHeh, true, false, U"مون"}, {kSilentHeh, true, false, U"تون"},
    {kSilentHeh, true, false, U"شون"}, {kSilentHeh, true, false, U"مان"},
    {kSilentHeh, true, false, U"تان"}, {kSilentHeh, true, false, U"شان"},
    {kSilentHeh, true, false, U"ی"},   {kSilentHeh, true, false, U"ست"},
    // the colloquial contractions: خستم, خستی, خونمون
    {kSilentHeh, false, true, U"م"},   {kSilentHeh, false, true, U"ت"},
    {kSilentHeh, false, true, U"ش"},   {kSilentHeh, false, true, U"مون"},
    {kSilentHeh, false, true, U"تون"}, {kSilentHeh, false, true, U"شون"},
    {kSilentHeh, false, true, U"ی"},   {kSilentHeh, false, true, U"یم"},
    {kSilentHeh, false, true, U"ید"},  {kSilentHeh, false, true, U"ین"},
    {kSilentHeh, false, true, U"ن"},
    // after alef and waw: colloquial غذام, written غذایم, ezafe هوای,
    // indefinite غذایی, copula ست
    {kAlefEnd | kWawEnd, false, false, U"م"},    {kAlefEnd | kWawEnd, false, false, U"ت"},
    {kAlefEnd | kWawEnd, false, false, U"ش"},    {kAlefEnd | kWawEnd, false, false, U"مون"},
    {kAlefEnd | kWawEnd, false, false, U"تون"},  {kAlefEnd | kWawEnd, false, false, U"شون"},
    {kAlefEnd | kWawEnd, false, false, U"یم"},   {kAlefEnd | kWawEnd, false, false, U"یت"},
    {kAlefEnd | kWawEnd, false, false, U"یش"},   {kAlefEnd | kWawEnd, false, false, U"یمان"},
    {kAlefEnd | kWawEnd, false, false, U"یتان"}, {kAlefEnd | kWawEnd, false, false, U"یشان"},
    {kAlefEnd | kWawEnd, false, false, U"ی"},    {kAlefEnd | kWawEnd, false, false, U"یی"},
    {kAlefEnd | kWawEnd, false, false, U"ییم"},  {kAlefEnd | kWawEnd, false, false, U"یید"},
    {kAlefEnd | kWawEnd, false, false, U"یین"},  {kAlefEnd | kWawEnd, false, false, U"ن"},
    {kAlefEnd | kWawEnd, false, false, U"ست"},
    // after yeh: صندلیم, written صندلی‌ام, copula زندگیه and زندگی‌ست
    {kYehEnd, false, false, U"م"},   {kYehEnd, false, false, U"ت"},
    {kYehEnd, false, false, U"ش"},   {kYehEnd, false, false, U"مون"},
    {kYehEnd, false, false, U"تون"}, {kYehEnd, false, false, U"شون"},
    {kYehEnd, false, false, U"مان"}, {kYehEnd, false, false, U"تان"},
    {kYehEnd, false, false, U"شان"}, {kYehEnd, true, false, U"ام"},
    {kYehEnd, true, false, U"ات"},   {kYehEnd, true, false, U"اش"},
    {kYehEnd, true, false, U"ای"},   {kYehEnd, false, false, U"ه"},
    {kYehEnd, true, false, U"ست"},
    // plural ها, with the possessive endings (colloquial and written), the
    // indefinite -ی and the copula
    {kAnyEnd, true, false, U"ها"},     {kAnyEnd, true, false, U"هام"},
    {kAnyEnd, true, false, U"هات"},    {kAnyEnd, true, false, U"هاش"},
    {kAnyEnd, true, false, U"هامون"},  {kAnyEnd, true, false, U"هاتون"},
    {kAnyEnd, true, false, U"هاشون"},  {kAnyEnd, true, false, U"هایم"},
    {kAnyEnd, true, false, U"هایت"},   {kAnyEnd, true, false, U"هایش"},
    {kAnyEnd, true, false, U"هایمان"}, {kAnyEnd, true, false, U"هایتان"},
    {kAnyEnd, true, false, U"هایشان"}, {kAnyEnd, true, false, U"هایی"},
    {kAnyEnd, true, false, U"هاست"},
    // the colloquial plural after a consonant: دوستا, دوستام
    {kConsonant, false, false, U"ا"},    {kConsonant, false, false, U"ام"},
    {kConsonant, false, false, U"ات"},   {kConsonant, false, false, U"اش"},
    {kConsonant, false, false, U"امون"}, {kConsonant, false, false, U"اتون"},
    {kConsonant, false, false, U"اشون"},
    // plural ان: دوستان, دوستانم; after alef آقایان, after a silent heh
    // بچگان
    {kConsonant, false, false, U"ان"},    {kConsonant, false, false, U"انم"},
    {kConsonant, false, false, U"انت"},   {kConsonant, false, false, U"انش"},
    {kConsonant, false, false, U"انمون"}, {kConsonant, false, false, U"انتون"},
    {kConsonant, false, false, U"انشون"}, {kAlefEnd, false, false, U"یان"},
    {kWawEnd | kYehEnd, false, false, U"ان"}, {kSilentHeh, false, true, U"گان"},
    // comparative and superlative
    {kAnyEnd, true, false, U"تر"}, {kAnyEnd, true, false, U"ترین"},

    // ---- colloquial endings stacked on those above ----
    // the object marker: و after a consonant (کارو, کارمو), رو after alef,
    // waw and yeh (غذارو, گوشیرو), and و after yeh too (گوشیو); after a
    // silent heh written apart (خونه‌رو) or on the contraction (خونمو)
    {kConsonant, false, false, U"و"},
    {kAlefEnd | kWawEnd | kYehEnd, false, false, U"رو"},
    {kYehEnd, false, false, U"و"},
    {kSilentHeh, true, false, U"رو"},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"مو", 1},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"تو", 1},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"شو", 1},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"مونو", 3},
    {kSilentHeh, false, true, U"مو", 1},   {kSilentHeh, false, true, U"تو", 1},
    {kSilentHeh, false, true, U"شو", 1},   {kSilentHeh, false, true, U"مونو", 3},
    // a possessive with the copula (مادرمه, خونمه, زندگیمه), with a person
    // (عاشقتم, نگرانشم, دیوونتم, دوستمی), and with the plural person
    // (مادربزرگشونن)
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"مه", 1},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"ته", 1},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"شه", 1},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"مونه", 3},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"شونه", 3},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"تم", 1},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"شم", 1},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"می", 1},
    {kConsonant | kAlefEnd | kWawEnd | kYehEnd, false, false, U"شونن", 3},
    {kSilentHeh, false, true, U"مه", 1},   {kSilentHeh, false, true, U"ته", 1},
    {kSilentHeh, false, true, U"شه", 1},   {kSilentHeh, false, true, U"مونه", 3},
    {kSilentHeh, false, true, U"شونه", 3}, {kSilentHeh, false, true, U"تم", 1},
    {kSilentHeh, false, true, U"شم", 1},   {kSilentHeh, false, true, U"می", 1},
    {kSilentHeh, false, true, U"شونن", 3},
    // plural ها with ezafe (کتاب‌های), the object marker (بچه‌هارو,
    // بچه‌هامو) and the plural person (بچه‌هامن)
    {kAnyEnd, true, false, U"های", 2},  {kAnyEnd, true, false, U"هارو", 2},
    {kAnyEnd, true, false, U"هامو", 3}, {kAnyEnd, true, false, U"هاتو", 3},
    {kAnyEnd, true, false, U"هاشو", 3}, {kAnyEnd, true, false, U"هامن", 3},
    // the colloquial plural -ا after yeh (گوشیا, گوشیام), and after a
    // consonant and yeh with the same endings as ها (آهنگای, قرصامو,
    // کلیدارو, دوستامن)
    {kYehEnd, false, false, U"ا"},    {kYehEnd, false, false, U"ام"},
    {kYehEnd, false, false, U"ات"},   {kYehEnd, false, false, U"اش"},
    {kYehEnd, false, false, U"امون"}, {kYehEnd, false, false, U"اتون"},
    {kYehEnd, false, false, U"اشون"},
    {kConsonant | kYehEnd, false, false, U"ای", 1},
    {kConsonant | kYehEnd, false, false, U"ارو", 1},
    {kConsonant | kYehEnd, false, false, U"امو", 2},
    {kConsonant | kYehEnd, false, false, U"اتو", 2},
    {kConsonant | kYehEnd, false, false, U"اشو", 2},
    {kConsonant | kYehEnd, false, false, U"امن", 2},
    // the comparative with a person or the copula (آروم‌ترم, بهتره,
    // بزرگ‌ترینه)
    {kAnyEnd, true, false, U"ترم", 2}, {kAnyEnd, true, false, U"تری", 2},
    {kAnyEnd, true, false, U"تره", 2}, {kAnyEnd, true, false, U"ترینه", 4},
};

// Person endings of a present stem: م ی ه یم ید ین ن, and the written
// د and ند (and ید, which the colloquial ین stands beside). A stem that
// ends in alef takes د for the third person, never ه (می‌خواد), and ن for
// the plural, never ند («می‌خواند» is another verb).
constexpr std::u32string_view kVerbEndings[] = {U"م",  U"ی",  U"ه", U"د", U"یم",
                                                U"ید", U"ین", U"ن", U"ند"};
// The present (می, نمی) and the subjunctive and imperative (ب, ن: بخورم,
// نخوری, and the imperative itself, بخور, نخور). The subjunctive is made
// of stems of two letters or more that do not begin with alef (whose ب
// forms are spelled otherwise: بیا, بنداز); after a one-letter stem its
// forms are other words («نرم», «بره», «نگه»). A stem that ends in alef has
// no imperative of its own (بخواه is written with the heh).
struct VerbPrefix {
  std::u32string_view text;
  bool subjunctive;
};
constexpr VerbPrefix kVerbPrefixes[] = {
    {U"می\u200C", false}, {U"نمی\u200C", false}, {U"ب", true}, {U"ن", true}};

// Everyday words of their own that a contraction would otherwise make
// (خانه + م, دسته + م): never made by writing an ending in place of a
// silent heh, so that «خانم» or «دستم» does not name the topic of another
// word. A stem that spells them with its own letters (دست + م) keeps them.
constexpr std::u32string_view kNeverContracted[] = {
    U"خانم", U"دستم",  U"دستت",  U"دستش", U"دستمون", U"دستتون", U"دستشون",
    U"بستم", U"بستی",  U"بستیم", U"بستید", U"بستین",  U"بستن",   U"کرم",
    U"هفتم", U"شیشم",  U"پستم",  U"پستت",  U"پستش",   U"پشت",   U"پشم",
    U"بچشم", U"سکت",   U"معدن",  U"خاطرت", U"خاطرش",  U"خاطرتون", U"خاطرشون",
    U"کوبیدن", U"کوبیدم", U"کوبیدی", U"کوبیدت", U"کوبیدش", U"کوبیدیم", U"کوبیدید", U"کوبیدین",
    U"کوبیدمون", U"کوبیدشون", U"خاطرمون", U"ارایش", U"ارایشم", U"ارایشو", U"الویت", U"الویتم",
    U"ترقی", U"تولید", U"صرفش", U"صرفن", U"غدی", U"لطیفی", U"موزی",
};

// Everyday words of their own that an ending would make of a stem with
// another meaning (ترس + و = «ترسو», coward; چاق + و = «چاقو», knife; عمو +
// می = «عمومی», public; ب + دو + ن = «بدون», without): never produced from
// any stem.
constexpr std::u32string_view kNeverProduced[] = {
    U"ترسو",   U"گردو",   U"بازو",   U"ابرو",    U"شکمو",    U"اخمو",      U"ریشو",
    U"دماغو",  U"سیبیلو", U"چاقو",   U"کمرو",    U"پیرو",    U"سیلو",      U"فالو",
    U"کدو",    U"هندو",   U"اردو",   U"بانو",    U"پستو",    U"گلو",       U"سرو",
    U"پارو",   U"ماها",   U"عمومی",  U"فرشته",   U"قهوه‌ای",  U"عقده‌ای",    U"رویارو",
    U"پیاده‌رو", U"میانه‌رو", U"دنباله‌رو", U"شهرتم", U"غارتم", U"ماهیتم", U"اسکلتم",
    U"اسکیمو", U"اسکیتم", U"پارکتم", U"سازشم", U"ساکتشو", U"گمشو",   U"نبرد",
    U"نشون",   U"نمونه",  U"بدون",   U"دارو",    U"جارو",    U"یارو",      U"آهو",
    U"کاهو",   U"کندو",   U"ترازو",  U"آلو",     U"هلو",     U"زالو",      U"نیرو",
    U"دورو",   U"اسکیت",  U"تقلبی",  U"دربیا",   U"دوستانه", U"طبیعتا",    U"طعمه",
    U"غارت",   U"فیزیکی", U"مبله",   U"نباتی",   U"نقاله",   U"همکاری",    U"وجدانا",
    U"وجدانی", U"پارکت",  U"کلیدی",  U"پلیسی",   U"انتخابات", U"ترمیم",     U"ترسیم",
    U"سوگند",  U"دیپلمات", U"فرشتم", U"فضولات",  U"سرمایش",  U"گرمایش",    U"درآمدند",
    U"درآمدیم", U"قراردادند", U"قراردادیم", U"میگویم", U"میگویی", U"چهلمین", U"نامزدان",
    U"مزاحمتم",
};

bool JoinsForward(char32_t letter) {
  for (const lettering::PersianLetter& l : lettering::kPersianLetters)
    if (l.base == letter) return l.joining == lettering::Joining::kDual;
  return false;
}

bool IsPersianLetter(char32_t cp) {
  for (const lettering::PersianLetter& l : lettering::kPersianLetters)
    if (l.base == cp) return true;
  return false;
}

StemEnd EndOf(const std::u32string& stem) {
  const char32_t last = stem.back();
  const char32_t before = stem.size() > 1 ? stem[stem.size() - 2] : 0;
  switch (last) {
    case kHeh: return before == kAlef || before == kWaw || before == 0x0622 ? kConsonant : kSilentHeh;
    case kAlef:
    case 0x0622: return kAlefEnd;
    case kWaw: return kWawEnd;
    case kYeh: return kYehEnd;
    default: return kConsonant;
  }
}

// stem + ending, with a ZWNJ between them when the ending is written apart
// and the stem's last letter could join it.
std::u32string Attach(std::u32string_view stem, std::u32string_view ending, bool apart) {
  std::u32string form(stem);
  if (apart && !form.empty() && JoinsForward(form.back())) form.push_back(kZwnj);
  form += ending;
  return form;
}

std::u32string WithoutSpaces(std::u32string_view text) {
  std::u32string out;
  for (char32_t cp : text)
    if (cp != U' ') out.push_back(cp);
  return out;
}

std::size_t Letters(std::u32string_view text) {
  std::size_t n = 0;
  for (char32_t cp : text)
    if (cp != kZwnj && cp != U' ') ++n;
  return n;
}

std::u32string WithoutZwnj(std::u32string_view text) {
  std::u32string letters;
  for (char32_t cp : text)
    if (cp != kZwnj) letters.push_back(cp);
  return letters;
}

// Whether `form` is an everyday word of its own that a stem's forms leave
// out; `contracted`: the form writes its ending in place of a silent heh.
bool NeverProduced(std::u32string_view form, bool contracted) {
  const std::u32string letters = WithoutZwnj(form);
  for (std::u32string_view never : kNeverProduced)
    if (letters == WithoutZwnj(never)) return true;
  if (contracted)
    for (std::u32string_view never : kNeverContracted)
      if (letters == never) return true;
  return false;
}

// Collects forms in order, dropping those equal to an earlier one apart
// from a ZWNJ, and those too long.
class FormList {
 public:
  explicit FormList(StemForms* out) : out_(*out) {}
  void Add(std::u32string form, bool keep_whatever_length = false) {
    if (!seen_.insert(WithoutZwnj(form)).second) return;
    if (!keep_whatever_length && Letters(form) > kMaxFormLetters) {
      out_.too_long.push_back(std::move(form));
      return;
    }
    out_.forms.push_back(std::move(form));
  }

 private:
  StemForms& out_;
  std::set<std::u32string> seen_;
};

}  // namespace

bool IsVerbStem(std::u32string_view stem) {
  return stem.size() > kVerbPrefix.size() && stem.substr(0, kVerbPrefix.size()) == kVerbPrefix;
}

std::size_t StemLetters(std::u32string_view stem) {
  if (IsVerbStem(stem)) return Letters(stem.substr(kVerbPrefix.size()));
  return Letters(stem);
}

bool StemTooShort(std::u32string_view stem) {
  if (IsVerbStem(stem)) return StemLetters(stem) == 0;
  return StemLetters(stem) < kMinStemLetters;
}

StemForms ExpandStem(std::u32string_view written) {
  StemForms result;
  FormList list(&result);
  const std::u32string stem = WithoutSpaces(lettering::FoldLetters(written));
  if (stem.empty()) return result;
  if (IsVerbStem(stem)) {
    const std::u32string_view root = std::u32string_view(stem).substr(kVerbPrefix.size());
    const bool ends_in_alef = root.back() == kAlef || root.back() == 0x0622;
    const bool has_subjunctive =
        Letters(root) >= 2 && root.front() != kAlef && root.front() != 0x0622;
    auto add = [&](std::u32string form) {
      if (!NeverProduced(form, false)) list.Add(std::move(form));
    };
    for (const VerbPrefix& prefix : kVerbPrefixes) {
      if (prefix.subjunctive && !has_subjunctive) continue;
      const std::u32string start = std::u32string(prefix.text) + std::u32string(root);
      if (prefix.subjunctive && !ends_in_alef) add(start);
      for (std::u32string_view ending : kVerbEndings) {
        if (ends_in_alef && (ending == U"ه" || ending == U"ند")) continue;
        add(start + std::u32string(ending));
      }
    }
    return result;
  }
  list.Add(stem, /*keep_whatever_length=*/true);
  if (!IsPersianLetter(stem.back())) return result;
  const StemEnd end = EndOf(stem);
  const std::u32string_view without_heh = std::u32string_view(stem).substr(0, stem.size() - 1);
  for (const Ending& e : kNounEndings) {
    if ((e.ends & end) == 0) continue;
    if (e.drop_heh && without_heh.empty()) continue;
    auto form_with = [&](std::u32string_view ending) {
      return e.drop_heh ? Attach(without_heh, ending, false) : Attach(stem, ending, e.apart);
    };
    const std::u32string form = form_with(e.text);
    if (NeverProduced(form, e.drop_heh)) continue;
    if (e.base != 0 && NeverProduced(form_with(e.text.substr(0, e.base)), e.drop_heh)) continue;
    list.Add(form);
  }
  return result;
}

}  // namespace natter::tools
