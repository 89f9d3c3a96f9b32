// For tests only: what GNU FriBidi itself draws for a line of Persian, the
// independent reference that Natter's lettering is compared with.
//
// A logical-order line in a right-to-left paragraph goes through FriBidi's
// levels, Arabic joining, shaping to presentation forms (no ligatures, one
// cell per letter), mirroring and reordering. The result is what a row of
// cells should show: ZWNJ takes no cell, ASCII digits appear as the Persian
// digits of the loaded font, and hamza (which FriBidi leaves unshaped, since
// it never joins) as its one presentation form, which draws the same.
#pragma once

#include <fribidi.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lettering/utf8.h"

namespace natter::lettering {

// The characters of a UTF-8 text; malformed input is a test failure.
inline std::u32string DecodeForTest(std::string_view s) {
  std::u32string out;
  while (!s.empty()) {
    char32_t cp = 0;
    const std::size_t n = DecodeUtf8(s, &cp);
    EXPECT_GT(n, 0u) << "malformed UTF-8";
    if (n == 0) break;
    out.push_back(cp);
    s.remove_prefix(n);
  }
  return out;
}

inline std::u32string FribidiShown(const std::u32string& logical) {
  const auto n = static_cast<FriBidiStrIndex>(logical.size());
  std::vector<FriBidiChar> str(logical.begin(), logical.end());
  std::vector<FriBidiCharType> types(n);
  fribidi_get_bidi_types(str.data(), n, types.data());
  std::vector<FriBidiBracketType> brackets(n);
  fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_RTL;
  std::vector<FriBidiLevel> levels(n);
  EXPECT_NE(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base,
                                                levels.data()),
            0);
  std::vector<FriBidiJoiningType> joining(n);
  fribidi_get_joining_types(str.data(), n, joining.data());
  std::vector<FriBidiArabicProp> props(joining.begin(), joining.end());
  fribidi_join_arabic(types.data(), n, levels.data(), props.data());
  fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_SHAPE_ARAB_PRES, levels.data(), n,
                props.data(), str.data());
  EXPECT_NE(fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), str.data(), nullptr),
            0);
  std::u32string out;
  for (FriBidiChar c : str) {
    if (c == 0x200C) continue;
    if (c >= '0' && c <= '9') c = 0x06F0 + (c - '0');
    if (c == 0x0621) c = 0xFE80;
    out.push_back(c);
  }
  return out;
}

// The same for UTF-8 in and out.
inline std::string FribidiShownUtf8(std::string_view utf8) {
  return ToUtf8(FribidiShown(DecodeForTest(utf8)));
}

}  // namespace natter::lettering
