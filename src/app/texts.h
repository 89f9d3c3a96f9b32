// Natter's built-in national texts, in the glyph code.
//
// Every Persian text the program shows or logs by itself lives here: the
// default person's name, the titles, the greeting and the farewell word,
// the header lines, the log's title, labels and day names, the texts of
// reply selection, the replies the setup step adds, the banner's credit
// lines and the command line's messages. Each is kept in screen order, one
// cell per byte, at the length and with the punctuation the layout needs.
// docs/texts.md holds their Persian source in UTF-8; texts_test.cc checks
// that the two agree.
//
// Two groups are kept scrambled in the program, as they are stored:
// HeaderTail (each byte XORed with kHeaderTailKey; SetUpFile restores it)
// and the twelve credit texts (base::Unscramble with the library's key;
// the banner library's start-up restores them).
#pragma once

#include "app/setup_file.h"
#include "base/text.h"
#include "cmdline/banner.h"
#include "cmdline/command_line.h"
#include "screen/windows.h"
#include "talk/log_texts.h"
#include "talk/reply_selection.h"

namespace natter::app {

// The name logged for the person when the command line gives none.
extern const Text kPersonName;
// The banner's national title, with the version number 1.11.
extern const Text kNationalTitle;
// The program's first line of a conversation (3 cells).
extern const Text kGreeting;
// The word that ends the conversation (7 cells).
extern const Text kFarewellWord;

// The header's three lines (23, 75 and 51 cells) and HeaderTail (14 cells)
// as stored: the tail still scrambled.
screen::HeaderTexts StoredHeaderTexts();
talk::LogTexts BuiltinLogTexts();
talk::ReplyTexts BuiltinReplyTexts();
// The replies the setup step adds, and the farewell keyword: kFarewellWord
// in its normal form.
SetupTexts BuiltinSetupTexts();
// The banner's credit lines as stored: scrambled.
cmdline::CreditTexts StoredCreditTexts();
cmdline::CommandLineTexts BuiltinCommandLineTexts();

}  // namespace natter::app
