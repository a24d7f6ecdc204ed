/*
 * Feeds a table of lines to printableLine and compares the text shown: control characters and
 * bytes that are not valid UTF-8 become escapes, other text stays, and long lines are cut.
 */
#include "text.h"

#include <gtest/gtest.h>

#include <string>

namespace analyzer::internal {
namespace {

TEST(PrintableLineTest, EscapesWhatATerminalWouldNotShow) {
  struct Case {
    const char* name;
    // A std::string is needed because one case contains a zero byte, which would end a C string
    // early.
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text", "# Timestep No_Moles H2O", "# Timestep No_Moles H2O"},
      {"empty", "", ""},
      {"tab, line feed, carriage return", "10\t1\n2\r", "10\\t1\\n2\\r"},
      {"other control bytes", std::string("a\x01\x1b[2Jb\x7f", 8) + '\0', "a\\x01\\x1B[2Jb\\x7F\\x00"},
      {"valid UTF-8 stays", "Å C₂H₆ 😀", "Å C₂H₆ 😀"},
      {"bytes that are no UTF-8", "\x80\xff\xc3", "\\x80\\xFF\\xC3"},
      {"a lead byte without its continuation", "\xe2\x82 x", "\\xE2\\x82 x"},
      {"overlong and surrogate forms", "\xc0\xaf\xed\xa0\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"C1 control character",
       "a\xc2\x9b"
       "b",
       "a\\xC2\\x9Bb"},
      {"exactly 80 characters", std::string(80, 'x'), std::string(80, 'x')},
      {"81 characters are cut", std::string(81, 'x'), std::string(80, 'x') + "..."},
      {"a long binary line is cut after 80 bytes", std::string(200, '\x02'),
       [] {
         // The limit counts characters of the input, not of the output: 80 control bytes are kept
         // and grow to 320 characters before the dots.
         std::string s;
         for (int i = 0; i < 80; ++i) s += "\\x02";
         return s + "...";
       }()},
      {"a UTF-8 character counts once", std::string(79, 'x') + "é" + "y", std::string(79, 'x') + "é..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printableLine(c.line), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace analyzer::internal
