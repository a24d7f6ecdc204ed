/*
 * Checks the text an exception carries: the place of construction in brackets, then the message,
 * or the message alone when it is too long.
 */
#include "utils/exception.hpp"

#include <gtest/gtest.h>

#include <source_location>
#include <stdexcept>
#include <string>

namespace {

TEST(ExceptionTest, ShortMessageGetsThrowSiteInFront) {
  // The added 1 points at the next line, where the exception is built, so the two lines must stay
  // adjacent.
  const auto line = std::source_location::current().line() + 1;
  const Exception error("disk full");
  const std::string text = error.what();
  EXPECT_EQ(text.front(), '[');
  EXPECT_NE(text.find("exception_test.cpp:" + std::to_string(line) + "] disk full"), std::string::npos) << text;
}

TEST(ExceptionTest, MessageTooLongForBufferStandsAlone) {
  const std::string message(600, 'x');
  EXPECT_EQ(std::string(Exception(message).what()), message);
}

TEST(ExceptionTest, EmptyLocation) {
  EXPECT_STREQ(Exception("m", std::source_location()).what(), "[:0] m");
}

TEST(ExceptionTest, CaughtAsStdException) {
  try {
    throw Exception("boom");
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("boom"), std::string::npos);
  }
}

}  // namespace
