#include "tools/inflection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lettering/utf8.h"

namespace natter::tools {
namespace {

std::vector<std::string> Forms(std::string_view stem) {
  std::vector<std::string> out;
  for (const std::u32string& f : ExpandStem(lettering::FromUtf8(stem)).forms)
    out.push_back(lettering::ToUtf8(f));
  return out;
}

std::string WithoutZwnj(std::string s) {
  for (std::size_t at; (at = s.find("\u200C")) != std::string::npos;) s.erase(at, 3);
  return s;
}

bool Has(const std::vector<std::string>& forms, const std::string& f) {
  return std::find(forms.begin(), forms.end(), f) != forms.end();
}

// Each stem with forms people type that it must give, and forms that its
// ending's spelling rules out.
TEST(ExpandStem, SpellsTheEndingsAsTheStemsEndWants) {
  static const struct {
    const char* stem;
    std::vector<std::string> given;
    std::vector<std::string> not_given;
  } cases[] = {
      // a silent heh: endings written apart, the colloquial contraction
      {"خسته",
       {"خسته", "خسته‌ام", "خستم", "خسته‌ای", "خستی", "خسته‌ست", "خسته‌ی", "خسته‌ها", "خسته‌تر",
        "خسته‌ترین", "خسته‌مون"},
       {"خستهم", "خسته‌ه", "خستهام"}},
      {"گربه", {"گربه‌ام", "گربم", "گربه‌هام", "گربه‌هاشون"}, {"گربهه"}},
      // a consonant: endings joined, plurals ها, ان and the colloquial ا
      {"دوست",
       {"دوستم", "دوستت", "دوستش", "دوستمون", "دوستاتون", "دوستان", "دوستانم", "دوستا", "دوستام",
        "دوست‌ها", "دوستیم", "دوسته"},
       {"دوست‌ام", "دوستست"}},
      // a heh that is said (after alef) is a consonant
      {"ماه", {"ماهم", "ماهه", "ماه‌ها"}, {"ماه‌ام", "مام"}},
      // alef: colloquial and written possessives, ezafe, copula ست, یان
      {"هوا", {"هوام", "هوایم", "هوای", "هوایی", "هواست", "هواها", "هوایان"}, {"هواه", "هواان"}},
      {"دارو", {"داروم", "دارویم", "داروی", "داروست", "داروها"}, {"داروه"}},
      // yeh: joined and written-apart endings, copula ه
      {"زندگی", {"زندگیم", "زندگی‌ام", "زندگیه", "زندگی‌ست", "زندگی‌ها"}, {"زندگییم"}},
      // a verb's present stem: می and نمی with the person endings
      {"می‌خور",
       {"می‌خورم", "می‌خوری", "می‌خوره", "می‌خورد", "می‌خوریم", "می‌خورید", "می‌خورین", "می‌خورن",
        "می‌خورند", "نمی‌خورم", "نمی‌خوره", "نمی‌خورن"},
       {"می‌خور", "خورم"}},
      // after alef the third person is د, never ه, and the plural ن, never
      // ند («می‌خواند» reads); the subjunctive has no imperative of its own
      {"می‌خوا",
       {"می‌خوام", "می‌خوای", "می‌خواد", "نمی‌خوان", "نمی‌خوام", "بخوام", "نخواد", "بخواین"},
       {"می‌خواه", "می‌خواند", "نمی‌خواند", "بخوا", "بخواه", "بخواند"}},
      // the subjunctive and the imperative, with ب and ن
      {"می‌خور", {"بخور", "نخور", "بخورم", "نخوری", "بخوره", "بخورین", "نخورید"}, {"بخوا"}},
      {"می‌ترس", {"نترس", "بترسم", "نترسین"}, {}},
      // «بدون» (without) is no form of دویدن
      {"می‌دو", {"بدو", "ندو", "بدوم", "می‌دوه", "بدوند"}, {"بدون"}},
      // none after a one-letter stem (نرم, بره, نگه are other words) or one
      // that begins with alef (بیا, بنداز are spelled otherwise)
      {"می‌ر", {"می‌رم", "نمی‌ره"}, {"برم", "نرم", "بره", "نره", "بر", "نر"}},
      {"می‌گ", {"می‌گم", "می‌گه"}, {"نگه", "بگ"}},
      {"می‌انداز", {"می‌اندازم"}, {"بانداز", "باندازم", "نانداز"}},
      // contractions that would be everyday words of their own
      {"خانه", {"خانه‌ام", "خانه‌م"}, {"خانم"}},
      {"دسته", {"دسته‌ام"}, {"دستم"}},
      {"معده", {"معده‌ام", "معدم"}, {"معدن"}},  // a mine, not "they are stomachs"
      // «به خاطرت»: because of you; «کوبیدم»: I banged
      {"خاطره", {"خاطره‌ات", "خاطرم"}, {"خاطرت", "خاطرش"}},
      {"کوبیده", {"کوبیده‌ام"}, {"کوبیدم", "کوبیدن"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> forms = Forms(c.stem);
    for (const std::string& f : c.given) EXPECT_TRUE(Has(forms, f)) << c.stem << " lacks " << f;
    for (const std::string& f : c.not_given) EXPECT_FALSE(Has(forms, f)) << c.stem << " gives " << f;
  }
}

// The colloquial endings stacked on the others: the object marker و/رو,
// a possessive with the copula or a person, the plurals with ezafe, object
// marker and person, the comparative with a person, the plural -ا after
// yeh. Each with forms its spelling rules out, and everyday words of their
// own that it must not make.
TEST(ExpandStem, MakesTheStackedColloquialEndings) {
  static const struct {
    const char* stem;
    std::vector<std::string> given;
    std::vector<std::string> not_given;
  } cases[] = {
      // a consonant: و on the word, its possessives and its plurals
      {"کار",
       {"کارو", "کارمو", "کارتو", "کارشو", "کارمونو", "کارمه", "کارشه", "کارمونه", "کارشونه",
        "کارامو", "کارارو", "کارای", "کارهای", "کارهارو", "کارهامو", "کارهامن", "کارامن"},
       {"کاررو", "کار‌رو", "کارهو", "کاریو"}},
      {"گوشی",
       {"گوشیرو", "گوشیو", "گوشیمو", "گوشیتو", "گوشیشو", "گوشیمه", "گوشیا", "گوشی‌ام",
        "گوشیامون", "گوشیارو", "گوشیامو", "گوشی‌های"},
       {"گوشییو", "گوشیرورو"}},
      {"کلید", {"کلیدامو", "کلیدارو", "کلیداشو"}, {}},
      {"چمدون", {"چمدونمو", "چمدونو"}, {}},
      {"زمستون", {"زمستونو", "زمستونمو"}, {}},
      {"قرص", {"قرصامو", "قرصارو"}, {}},
      {"سیگار", {"سیگارو", "سیگاراتو"}, {}},
      {"عادت", {"عادتشو", "عادتمه"}, {}},
      // a possessive with the copula and a person
      {"نگران", {"نگرانشم", "نگرانتم", "نگرانمی", "نگرانشونن"}, {}},
      {"مادربزرگ", {"مادربزرگشونن", "مادربزرگمه", "مادربزرگشونه"}, {}},
      {"مادر", {"مادرمه", "مادرتو"}, {}},
      {"دوست", {"دوستمه", "دوستمی", "دوستامن", "دوستارو"}, {}},
      // the comparative with a person, the superlative with the copula
      {"آروم", {"آروم‌ترم", "آروم‌تری", "آروم‌تره", "آروم‌ترینه"}, {}},
      {"بزرگ", {"بزرگ‌تره", "بزرگ‌ترینه"}, {}},
      // plurals with ezafe (آهنگای, رمانای) and with the plural person
      {"آهنگ", {"آهنگای", "آهنگ‌های", "آهنگامو"}, {}},
      {"رمان", {"رمانای", "رمانامو"}, {}},
      {"بچه", {"بچه‌هامن", "بچه‌هارو", "بچه‌هامو", "بچه‌های", "بچمو", "بچمه", "بچه‌رو"},
       // a said «به چشم»; -ا does not follow a silent heh
       {"بچشم", "بچه‌ا", "بچه‌و"}},
      // a silent heh: the contraction carries و and the copula
      {"خونه", {"خونمو", "خونتو", "خونشو", "خونمونو", "خونمه", "خونمونه", "خونه‌رو"}, {"خونه‌و"}},
      {"دیوونه", {"دیوونتم", "دیوونشم"}, {}},
      {"گرسنه", {"گرسنمه"}, {}},
      // alef and waw take رو, and the possessive with و or the copula
      {"غذا", {"غذارو", "غذامو", "غذاتو", "غذاشو", "غذامه", "غذاهای"}, {"غذاو", "غذاا", "غذاای"}},
      {"دارو", {"دارورو", "داروهامو"}, {"داروو", "داروا"}},
      {"زندگی", {"زندگیمه", "زندگیرو", "زندگیتو"}, {}},
      // stacked on a contraction that is never made: خانم, دستم, کرم
      {"خانه", {"خانه‌رو", "خانه‌هامو"}, {"خانمو", "خانمه", "خانمی"}},
      {"دسته", {"دسته‌رو"}, {"دستمو", "دستتو", "دستشو", "دستمه", "دستتم", "دستشم"}},
      {"کره", {}, {"کرمو", "کرمه"}},
      // a contraction that is another word, and what stacks on it
      {"پشه", {"پشه‌ام"}, {"پشت", "پشم", "پشتو", "پشته", "پشمی", "پشتم"}},
      {"سکه", {"سکه‌ام", "سکم"}, {"سکته", "سکتم"}},
      // everyday words the new endings would make of other stems
      {"چاق", {"چاقم", "چاقمو"}, {"چاقو"}},
      {"ترس", {"ترسم", "ترسمو"}, {"ترسو"}},
      {"عمو", {"عمورو", "عمومه"}, {"عمومی"}},
      {"فرش", {"فرشو", "فرشمو"}, {"فرشته"}},
      {"قهوه", {"قهوه‌ها"}, {"قهوه‌ای"}},
      {"ساکت", {"ساکتم", "ساکتمو"}, {"ساکتشو"}},
      {"آه", {"آهم", "آهی"}, {"آهو"}},
      {"نی", {"نیم"}, {"نیرو"}},
      {"شهر", {"شهرمو", "شهرشم"}, {"شهرتم"}},
      {"همکار", {"همکارم", "همکارت"}, {"همکاری"}},       // cooperation
      {"فیزیک", {"فیزیکم"}, {"فیزیکی"}},                // physical
      {"مبل", {"مبلم", "مبلش"}, {"مبله"}},               // furnished
      {"غار", {"غارم"}, {"غارت"}},                       // plunder
      {"میگو", {"میگوم", "میگوها"}, {"میگویم", "میگویی"}},  // I say, you say
      {"انتخاب", {"انتخابم", "انتخابا"}, {"انتخابات"}},     // elections
      {"مزاحم", {"مزاحمم"}, {"مزاحمتم"}},                 // "sorry to bother you"
      // contractions that are other words: progress, production, merely, priority
      {"ترقه", {"ترقه‌ام"}, {"ترقی"}},
      {"توله", {"توله‌ام"}, {"تولید"}},
      {"صرفه", {"صرفه‌ام"}, {"صرفن", "صرفش"}},
      {"الویه", {"الویه‌ام"}, {"الویت", "الویتم"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> forms = Forms(c.stem);
    for (const std::string& f : c.given) EXPECT_TRUE(Has(forms, f)) << c.stem << " lacks " << f;
    // Not even with a ZWNJ elsewhere: a form is found by its letters.
    for (const std::string& f : c.not_given) {
      bool found = false;
      for (const std::string& g : forms) found = found || WithoutZwnj(g) == WithoutZwnj(f);
      EXPECT_FALSE(found) << c.stem << " gives " << f;
    }
  }
}

// A word that a contraction would make is left out of contractions only:
// the stem that spells it with its own letters keeps it.
TEST(ExpandStem, AStemKeepsItsOwnFormsThatAContractionMayNotMake) {
  EXPECT_FALSE(Has(Forms("دسته"), "دستم"));
  EXPECT_TRUE(Has(Forms("دست"), "دستم"));
  EXPECT_TRUE(Has(Forms("دست"), "دستمو"));
  EXPECT_FALSE(Has(Forms("خانه"), "خانم"));
  EXPECT_TRUE(Has(Forms("خان"), "خانم"));
  EXPECT_TRUE(Has(Forms("سکته"), "سکتم"));
}

// How many forms a stem makes, for each way a stem ends: the endings table
// grows every imported knowledge base by this much per stem.
TEST(ExpandStem, KeepsTheNumberOfFormsInBounds) {
  for (const char* stem : {"کتاب", "خسته", "هوا", "دارو", "زندگی", "ماه"}) {
    const std::size_t n = Forms(stem).size();
    EXPECT_GE(n, 60u) << stem;
    EXPECT_LE(n, 80u) << stem;
  }
  EXPECT_EQ(Forms("می‌خور").size(), 38u);
}

TEST(ExpandStem, NounStemComesFirstAndNoFormRepeats) {
  for (const char* stem : {"خسته", "کتاب", "هوا", "زندگی", "می‌رو"}) {
    std::vector<std::string> forms = Forms(stem);
    if (!IsVerbStem(lettering::FromUtf8(stem))) {
      ASSERT_FALSE(forms.empty());
      EXPECT_EQ(forms.front(), stem);
    }
    // Forms that differ only in a ZWNJ are one keyword.
    std::vector<std::string> letters;
    for (std::string f : forms) {
      for (std::size_t at; (at = f.find("\u200C")) != std::string::npos;) f.erase(at, 3);
      letters.push_back(f);
    }
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(std::adjacent_find(letters.begin(), letters.end()), letters.end()) << stem;
  }
}

TEST(ExpandStem, FoldsLettersAndDropsSpacesFirst) {
  // Teh marbuta is written as heh, so the stem ends in a silent heh.
  EXPECT_TRUE(Has(Forms("مدرسة"), "مدرسه‌ام"));
  EXPECT_TRUE(Has(Forms("رئیس"), "رییسم"));
  EXPECT_EQ(Forms("خوش حال").front(), "خوشحال");
}

TEST(ExpandStem, FormsLongerThanATypedWordAreLeftOutAndNamed) {
  // 22 letters: the stem stays, the longer forms are set apart.
  const std::string stem = "بی‌حوصلگی‌های‌خیلی‌طولانی";
  StemForms r = ExpandStem(lettering::FromUtf8(stem));
  ASSERT_FALSE(r.forms.empty());
  EXPECT_EQ(lettering::ToUtf8(r.forms.front()), stem);
  ASSERT_FALSE(r.too_long.empty());
  for (const std::u32string& f : r.forms) {
    std::size_t letters = 0;
    for (char32_t cp : f) letters += cp != 0x200C;
    EXPECT_LE(letters, kMaxFormLetters) << lettering::ToUtf8(f);
  }
  // A stem longer than a word is kept as written; all its forms are long.
  StemForms only_stem = ExpandStem(lettering::FromUtf8("آزمایشگاه‌های‌دانشگاه‌تهران‌و‌شیراز"));
  EXPECT_EQ(only_stem.forms.size(), 1u);
}

TEST(StemTooShort, NounsNeedThreeLettersVerbsOne) {
  static const struct {
    const char* stem;
    bool too_short;
  } cases[] = {
      {"دل", true}, {"سر", true}, {"کار", false}, {"خسته", false},
      {"می‌ر", false}, {"می‌خور", false}, {"می", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StemTooShort(lettering::FromUtf8(c.stem)), c.too_short) << c.stem;
}

TEST(ExpandStem, AStemThatEndsInNoPersianLetterIsOnlyItself) {
  EXPECT_EQ(Forms("OK"), std::vector<std::string>{"OK"});
  EXPECT_TRUE(Forms("").empty());
}

}  // namespace
}  // namespace natter::tools
