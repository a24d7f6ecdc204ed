/*
 * Checks the wrapper that keeps exceptions from leaving an exported function. A status returned by
 * the callable comes back unchanged, and whatever it throws turns into an UnknownError status.
 */
#include "analyzer/export_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "utils/exception.hpp"

namespace {

TEST(ExportGuardTest, PassesStatusThrough) {
  const analyzer::Status status = analyzer::guardExport(
      [] { return analyzer::Status::failure(AnalyzerError_t::FileNotFound, "File `{}` not found", "a"); });
  EXPECT_EQ(status.to_string(), "[12] File `a` not found");
  EXPECT_TRUE(analyzer::guardExport([] { return analyzer::Status(); }).ok());
}

TEST(ExportGuardTest, ExceptionBecomesUnknownErrorWithItsText) {
  // The return type is spelled out because a lambda that only throws would be deduced as returning
  // void.
  const analyzer::Status runtime =
      analyzer::guardExport([]() -> analyzer::Status { throw std::runtime_error("submit on stopped ThreadPool"); });
  EXPECT_EQ(runtime.code(), AnalyzerError_t::UnknownError);
  EXPECT_EQ(runtime.message(), "submit on stopped ThreadPool");

  const analyzer::Status alloc = analyzer::guardExport([]() -> analyzer::Status { throw std::bad_alloc(); });
  EXPECT_EQ(alloc.code(), AnalyzerError_t::UnknownError);
  EXPECT_EQ(alloc.message(), std::bad_alloc().what());

  // An int carries no what() text, so a fixed message takes its place.
  const analyzer::Status other = analyzer::guardExport([]() -> analyzer::Status { throw 42; });
  EXPECT_EQ(other.to_string(), "[61] unknown exception");

  const analyzer::Status own = analyzer::guardExport([]() -> analyzer::Status { throw Exception("io"); });
  // Exception puts a prefix before its text, so only the closing bracket and the text are
  // compared.
  EXPECT_NE(own.message().find("] io"), std::string::npos) << own.message();
}

}  // namespace
