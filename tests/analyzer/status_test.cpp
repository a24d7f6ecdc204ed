/*
 * Checks how engine errors carry a code and a message and how they are turned into text, which
 * differs between a status, its code alone and a StatusOr.
 */
#include "analyzer/status.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(EngineStatusTest, SuccessAndDefaultFailure) {
  analyzer::Status ok;
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.to_string(), "[0]");

  analyzer::Status failed = analyzer::Status::failure("no reason");
  EXPECT_EQ(failed.code(), AnalyzerError_t::UnknownError);
  EXPECT_EQ(failed.to_string(), "[61] no reason");

  // A failure can never carry the success code: Success is replaced by UnknownError, while the
  // message is formatted as usual.
  analyzer::Status fromSuccess = analyzer::Status::failure(AnalyzerError_t::Success, "Read `{}` failed", "a");
  EXPECT_EQ(fromSuccess.code(), AnalyzerError_t::UnknownError);
  EXPECT_EQ(fromSuccess.message(), "Read `a` failed");
}

TEST(EngineStatusTest, CodeFormatsAsNumberInsideStatusAndAsNameAlone) {
  analyzer::Status status = analyzer::Status::failure(AnalyzerError_t::FileNotFound, "File `{}` not found", "x");
  // Inside a status the code prints as its number in brackets, on its own as its name.
  EXPECT_EQ(fmt::format("{}", status), "[12] File `x` not found");
  EXPECT_EQ(fmt::format("{}", status.code()), "FileNotFound");
}

TEST(EngineStatusTest, StatusOrOfSharedValue) {
  analyzer::StatusOr<std::shared_ptr<int>> value(std::make_shared<int>(3));
  EXPECT_TRUE(value.ok());
  EXPECT_EQ(*value.value(), 3);
  analyzer::StatusOr<std::shared_ptr<int>> failed(
      analyzer::Status::failure(AnalyzerError_t::InvalidSpeciesContent, "bad"));
  EXPECT_EQ(failed.status().code(), AnalyzerError_t::InvalidSpeciesContent);
  // A failed StatusOr prints the bare message, without the bracketed code that its status would
  // show.
  EXPECT_EQ(fmt::format("{}", failed), "bad");
}

}  // namespace
