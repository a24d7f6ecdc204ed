#include "encode_in_order.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "analyzer/global_thread_pool.h"
#include "analyzer/options.h"
#include "pb_stream.h"
#include "test_files.h"

using analyzer::internal::EncodedChunk;
using analyzer::internal::PbFileResult;
using analyzer::internal::PbStreamWriter;
using analyzer::internal::writeInOrder;
using test_files::readBytes;
using test_files::writeBytes;

namespace {

constexpr char kTag = 0x0a;  // field 1, length-delimited
constexpr std::size_t kItems = 64;

// Item k is the element 0a 03 k k k; item `shortItem` fills only two of its three bytes.
void encodeItems(std::size_t begin, std::size_t end, EncodedChunk& chunk, std::size_t shortItem) {
  for (std::size_t k = begin; k < end; ++k) {
    chunk.frame(kTag, 3, [&](char* out) {
      const std::size_t filled = k == shortItem ? 2 : 3;
      std::memset(out, static_cast<int>(k), filled);
      return out + filled;
    });
  }
}

class EncodeInOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Helpers on several workers, whatever the machine.
    if (!analyzer::GlobalThreadPool::created_) analyzer::Options::instance()->cpuCores = 4;
    (void)analyzer::GlobalThreadPool::instance();
  }

  test_files::TempDir dir_;
  const std::string path_ = dir_ / "items.dp";
};

TEST_F(EncodeInOrderTest, ChunksAreWrittenInOrder) {
  PbStreamWriter writer(path_);
  writeInOrder(writer, kItems, 2, [](std::size_t begin, std::size_t end, EncodedChunk& chunk) {
    encodeItems(begin, end, chunk, kItems);
  });
  const auto outcome = writer.commit();
  ASSERT_EQ(outcome.result, PbFileResult::Ok);
  std::string expected;
  for (std::size_t k = 0; k < kItems; ++k)
    expected += std::string{kTag, 3} + std::string(3, static_cast<char>(k));
  EXPECT_EQ(readBytes(path_), expected);
  EXPECT_EQ(outcome.bytes, expected.size());
}

// Wherever the short element stands (the first chunk, one a worker encodes, the last), nothing of it
// is written: the writer is given up, its commit fails and the file it replaces stays.
TEST_F(EncodeInOrderTest, AnElementFilledShortOfItsLengthFailsTheWriting) {
  for (const std::size_t shortItem : {std::size_t{0}, std::size_t{33}, kItems - 1}) {
    SCOPED_TRACE(shortItem);
    writeBytes(path_, "old");
    {
      PbStreamWriter writer(path_);
      writeInOrder(writer, kItems, 2, [shortItem](std::size_t begin, std::size_t end, EncodedChunk& chunk) {
        encodeItems(begin, end, chunk, shortItem);
      });
      EXPECT_FALSE(writer.ok());
      EXPECT_EQ(writer.commit().result, PbFileResult::SerializeFailed);
    }
    EXPECT_EQ(readBytes(path_), "old");
    EXPECT_EQ(test_files::entryCount(dir_.path()), 1u) << "the staging file is removed";
  }
}

TEST(EncodedChunkTest, AShortFillKeepsNoneOfItsBytesAndFailsTheChunk) {
  EncodedChunk chunk;
  chunk.frame(kTag, 1, [](char* out) {
    *out = 'a';
    return out + 1;
  });
  EXPECT_EQ(chunk.failure(), "");
  chunk.frame(kTag, 4, [](char* out) {
    std::memcpy(out, "bc", 2);
    return out + 2;
  });
  EXPECT_EQ(chunk.failure(), "an element of 4 bytes was filled with 2");
  EXPECT_EQ(chunk.bytes(), (std::string{kTag, 1, 'a'}));
  EXPECT_EQ(chunk.elements().size(), 1u);
  chunk.clear();
  EXPECT_EQ(chunk.failure(), "");
}

}  // namespace
