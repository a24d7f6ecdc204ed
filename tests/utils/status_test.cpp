/*
 * Checks a status made of a code and a message, where short text lives inside the object and
 * longer text moves to the heap. The template arguments give the success code, the default failure
 * code and the inline limit of 240. The tests walk both sides of that limit through creation,
 * appending, copying and moving, then check the printed form. Lengths of 10 and 300 recur so that
 * both kinds of storage meet the same expectations.
 */
#include "utils/status.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Success and default failure differ in number, so a mixed-up code shows in the printed form.
enum class Code : std::uint32_t { Ok = 0, NotFound = 12, Default = 61 };
using Status = stelo::StatusTemplate<Code::Ok, Code::Default, 240>;
using BoolStatus = stelo::StatusTemplate<true, false, 240>;

TEST(StatusTest, DefaultIsSuccessWithEmptyInlineMessage) {
  Status status;
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(status.code(), Code::Ok);
  EXPECT_EQ(status.message(), "");
  EXPECT_TRUE(status.storage().isInline());
  EXPECT_EQ(status.to_string(), "[0]");
}

TEST(StatusTest, TextUpTo240StaysInlineLongerMovesToHeap) {
  const std::string text240(240, 'a');
  // Exactly 240 characters still fit; the 241 below are the first length that doesn't.
  Status inlined = Status::failure(text240);
  EXPECT_EQ(inlined.code(), Code::Default);
  EXPECT_TRUE(inlined.storage().isInline());
  EXPECT_EQ(inlined.message(), text240);

  const std::string text241(241, 'b');
  Status heap = Status::failure(text241.c_str());
  // Asserted, not just expected, because the next line uses the heap pointer.
  ASSERT_FALSE(heap.storage().isInline());
  // 480 is twice the inline limit, so the first heap buffer leaves room to grow beyond the 241
  // characters stored.
  EXPECT_GE(heap.storage().heap()->capacity(), 480u);
  EXPECT_EQ(heap.message(), text241);
  EXPECT_EQ(heap.length(), 241u);
}

TEST(StatusTest, LongFormattedTextKeptWholeOnHeap) {
  // The path alone has 6 + 300 + 9 = 315 characters, so formatting overruns the inline limit and
  // must not cut the text.
  const std::string path = "/runs/" + std::string(300, 'p') + "/burn.nvk";
  Status status = Status::failure(Code::NotFound, "Project path `{}` not found", path);
  EXPECT_EQ(status.code(), Code::NotFound);
  ASSERT_FALSE(status.storage().isInline());
  EXPECT_EQ(status.message(), "Project path `" + path + "` not found");
}

TEST(StatusTest, FormattedFailureWithSuccessCodeGetsDefaultFailure) {
  // A failure can't carry the success code: Ok is replaced by the default failure code, while the
  // formatted message is kept.
  Status status = Status::failure(Code::Ok, "{} and {}", "one", 2);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.code(), Code::Default);
  EXPECT_EQ(status.message(), "one and 2");
}

TEST(StatusTest, AppendsGrowInlineThenMoveToHeapKeepingEarlierText) {
  Status status = Status::failure(std::string(200, 'x'));
  // 200 + 40 = 240 fills the inline space exactly; the single "z" appended next forces the move to
  // the heap.
  status.storage().append(std::string(40, 'y'));
  EXPECT_TRUE(status.storage().isInline());
  status.storage().append_format("{}", fmt::make_format_args("z"));
  ASSERT_FALSE(status.storage().isInline());
  EXPECT_EQ(status.message(), std::string(200, 'x') + std::string(40, 'y') + "z");
  status.storage().append("!");
  // 240 inline characters plus "z" and "!" give 242, so appending goes on after the move.
  EXPECT_EQ(status.length(), 242u);
}

TEST(StatusTest, ToStringForms) {
  // With no message the code stands alone, without a trailing space.
  EXPECT_EQ(Status::failure(Code::NotFound, "").to_string(), "[12]");
  EXPECT_EQ(Status::failure(Code::NotFound, "File `{}` not found", "a.txt").to_string(),
            "[12] File `a.txt` not found");
  // A bool code prints as a number, so success reads 1 here, while success of the enum status
  // reads 0.
  EXPECT_EQ(BoolStatus().to_string(), "[1]");
  EXPECT_EQ(BoolStatus::failure("no").to_string(), "[0] no");
}

TEST(StatusTest, FormatsAsToStringWithSpec) {
  Status status = Status::failure(Code::NotFound, "gone");
  EXPECT_EQ(fmt::format("{}", status), "[12] gone");
  // The spec applies to the whole text: "[12] gone" has 9 characters, so a width of 12 adds three
  // spaces.
  EXPECT_EQ(fmt::format("<{:>12}>", status), "<   [12] gone>");
  EXPECT_EQ(fmt::format("{:.4}", status), "[12]");
}

TEST(StatusTest, MoveLeavesCodeAndEmptyMessage) {
  for (const std::size_t length : {10u, 300u}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'm');
    Status source = Status::failure(Code::NotFound, "{}", text);
    Status target(std::move(source));
    EXPECT_EQ(target.code(), Code::NotFound);
    EXPECT_EQ(target.message(), text);
    // A moved-from status keeps its code, so it still reads as a failure even though its text is
    // gone.
    EXPECT_EQ(source.code(), Code::NotFound);
    EXPECT_EQ(source.message(), "");
    EXPECT_TRUE(source.storage().isInline());

    // The target already owns 400 characters of its own, which the assignment has to replace.
    Status assigned = Status::failure(std::string(400, 'o'));
    assigned = std::move(target);
    EXPECT_EQ(assigned.message(), text);
    EXPECT_EQ(target.message(), "");
  }
}

TEST(StatusTest, CopyHoldsEqualMessageInOwnStorage) {
  for (const std::size_t length : {10u, 300u}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'c');
    Status source = Status::failure(Code::NotFound, "{}", text);
    Status copy(source);
    EXPECT_EQ(copy.code(), Code::NotFound);
    EXPECT_EQ(copy.message(), source.message());
    // Different addresses show that the copy owns its text; a shared heap buffer would tie the two
    // lifetimes together.
    EXPECT_NE(copy.message().data(), source.message().data());
    EXPECT_EQ(copy.storage().isInline(), source.storage().isInline());

    Status assigned;
    assigned = source;
    EXPECT_EQ(assigned.message(), text);
    EXPECT_EQ(source.message(), text);
  }
}

TEST(StatusTest, BooleanStatus) {
  BoolStatus ok;
  EXPECT_TRUE(ok.ok());
  // true is the success code of this type, so it is turned into false just as Ok is for the enum.
  BoolStatus failed = BoolStatus::failure(true, "value {}", 3);
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(failed.code());
  EXPECT_EQ(failed.message(), "value 3");
}

}  // namespace
