/*
 * Checks a holder that contains a value, a status or, after destroy, neither. The tests move it
 * between these states by construction, assignment and explicit destroy calls, and watch the two
 * flags and the held contents. Formatting passes through to whichever of the two is held.
 */
#include "utils/status_or.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Status = stelo::StatusTemplate<true, false, 240>;
using Result = stelo::StatusOr<std::string, Status>;

TEST(StatusOrTest, HoldsValueOrStatus) {
  Result value(std::string("C2H4"));
  EXPECT_TRUE(value.ok());
  EXPECT_TRUE(value.hasValue());
  EXPECT_FALSE(value.hasStatus());
  EXPECT_EQ(value.value(), "C2H4");

  Result failed(Status::failure("bad block"));
  EXPECT_FALSE(failed.ok());
  EXPECT_TRUE(failed.hasStatus());
  EXPECT_EQ(failed.status().message(), "bad block");
}

TEST(StatusOrTest, ConstructStatusMovesMessageAndReplacesValue) {
  Result result(std::string("H2O"));
  // 300 characters exceed the 240 given to the status type, so the move is tested with a message
  // too long for that limit.
  Status status = Status::failure(std::string(300, 'e'));
  result.construct_status(std::move(status));
  EXPECT_FALSE(result.hasValue());
  EXPECT_TRUE(result.hasStatus());
  EXPECT_EQ(result.status().message(), std::string(300, 'e'));
  // The message was handed over, not copied, so the source is left empty.
  EXPECT_EQ(status.message(), "");
}

TEST(StatusOrTest, DestroyClearsFlagsAndIsHarmlessWhenEmpty) {
  Result result(std::string("CO"));
  result.destroy();
  EXPECT_FALSE(result.hasValue());
  EXPECT_FALSE(result.hasStatus());
  // A second destroy on an empty holder has to do nothing, not destroy the string again.
  result.destroy();
  // An emptied holder can be filled again, here with the other alternative.
  result.construct_status(Status::failure(std::string(500, 'x')));
  result.destroy();
  EXPECT_FALSE(result.hasStatus());
}

TEST(StatusOrTest, CopyAndMove) {
  Result original(Status::failure("broken"));
  Result copy(original);
  EXPECT_EQ(copy.status().message(), "broken");
  Result moved(std::move(original));
  EXPECT_EQ(moved.status().message(), "broken");

  Result value(std::string("N2"));
  Result assigned(Status::failure("old"));
  // The holder switches from status to value here and back again below, so assignment must replace
  // one alternative with the other.
  assigned = value;
  EXPECT_EQ(assigned.value(), "N2");
  assigned = std::move(moved);
  EXPECT_EQ(assigned.status().message(), "broken");
}

TEST(StatusOrTest, FormatsValueOrStatusMessage) {
  EXPECT_EQ(fmt::format("{}", Result(std::string("CH4"))), "CH4");
  // The width applies to the message itself: three characters padded to six.
  EXPECT_EQ(fmt::format("{:>6}", Result(Status::failure("bad"))), "   bad");

  int target = 0;
  stelo::StatusOr<const int*, Status> pointer(&target);
  // A pointer value prints as its address, not as the int it points to.
  EXPECT_EQ(fmt::format("{}", pointer), fmt::format("{}", static_cast<const void*>(&target)));
}

TEST(StatusOrTest, SharedPointerValue) {
  using Shared = stelo::StatusOr<std::shared_ptr<int>, Status>;
  auto value = std::make_shared<int>(7);
  {
    Shared result(value);
    // One reference is the local pointer and one is the holder's copy; leaving the scope must give
    // the second back.
    EXPECT_EQ(value.use_count(), 2);
  }
  EXPECT_EQ(value.use_count(), 1);
}

}  // namespace
