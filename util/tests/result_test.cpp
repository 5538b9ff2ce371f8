/*
 * Checks Result by building successes and failures and reading each back, including the wrong-side
 * reads that must throw. Only the void form reports std::bad_optional_access, since it keeps its
 * error in an optional.
 */
#include "util/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

namespace fuelog {
namespace {

Result<std::unique_ptr<int>> made(bool succeed) {
  // Deduces Unexpected<const char*>; the std::string error is built only when the Result is
  // constructed from it.
  if (!succeed) return Unexpected("no value");
  return std::make_unique<int>(7);
}

TEST(Result, CarriesAMoveOnlyValueOrTheFailureText) {
  Result<std::unique_ptr<int>> value = made(true);
  ASSERT_TRUE(value.has_value());
  // Without std::move, operator* yields an lvalue and the unique_ptr would need a copy, which does
  // not compile.
  const std::unique_ptr<int> taken = *std::move(value);
  EXPECT_EQ(*taken, 7);

  const Result<std::unique_ptr<int>> failure = made(false);
  ASSERT_FALSE(failure);
  EXPECT_EQ(failure.error(), "no value");
  EXPECT_THROW((void)*failure, std::bad_variant_access);
}

// A text value and a text failure share a type and must still be told apart.
TEST(Result, TellsATextValueFromATextFailure) {
  const Result<std::string> value = std::string("answer");
  const Result<std::string> failure = Unexpected(std::string("answer"));
  EXPECT_TRUE(value.has_value());
  EXPECT_EQ(*value, "answer");
  EXPECT_FALSE(failure.has_value());
  EXPECT_EQ(failure.error(), "answer");
  // operator-> throws before size() is reached.
  EXPECT_THROW((void)failure->size(), std::bad_variant_access);
}

TEST(Result, OfVoidIsASuccessUnlessGivenAFailure) {
  const Result<void> success;
  EXPECT_TRUE(success.has_value());
  EXPECT_THROW((void)success.error(), std::bad_optional_access);

  const Result<void, std::error_code> failure = Unexpected(std::make_error_code(std::errc::no_space_on_device));
  ASSERT_FALSE(failure);
  // An error_code matches an errc by equivalence of conditions.
  EXPECT_EQ(failure.error(), std::errc::no_space_on_device);
}

}  // namespace
}  // namespace fuelog
