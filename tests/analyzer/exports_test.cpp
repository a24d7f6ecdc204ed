/*
 * Checks the exported entry points for error names and for the shared thread pool, from its
 * creation on first use to its shutdown.
 */
#include "analyzer/exports.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

TEST(ExportsTest, ErrorName) {
  EXPECT_STREQ(AnalyzerErrorName(AnalyzerError_t::FileNotFound), "FileNotFound");
  EXPECT_EQ(AnalyzerErrorName(static_cast<AnalyzerError_t>(41)), nullptr);
}

TEST(ExportsTest, GlobalThreadPoolCreatedOnFirstCallThenStopped) {
  // Holds only while nothing earlier in this process has created the pool.
  EXPECT_FALSE(analyzer::GlobalThreadPool::created_.load());
  analyzer::GlobalThreadPool* pool = AnalyzerGlobalThreadPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(analyzer::GlobalThreadPool::created_.load());
  EXPECT_EQ(AnalyzerGlobalThreadPool(), pool);
  EXPECT_EQ(analyzer::GlobalThreadPool::instance(), pool);

  pool->addPending(pool->submit([] { return analyzer::Status(); }));
  pool->shutdown();
  // Work submitted before the shutdown still delivers its status; only new submissions throw.
  EXPECT_EQ(pool->waitDone().size(), 1u);
  EXPECT_THROW(pool->submit([] { return analyzer::Status(); }), std::runtime_error);
}

}  // namespace
