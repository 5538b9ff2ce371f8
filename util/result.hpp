#pragma once
// The one way a call says that it can fail: Result<T> holds the call's value or why it failed,
// and Result<void> only why it failed, if it did. It follows std::expected, which C++20 lacks,
// so that with C++23 this header can become an alias of it.
//
// Why a call failed is a text (what the page or the log shows) unless its callers need more:
// the file-system calls fail with the std::error_code that callers test (ENOENT, EEXIST), and
// the JSON reader with where in the text it stopped.
//
// Reaching for the value of a failure, or the failure of a value, throws (std::bad_variant_access,
// std::bad_optional_access) rather than reading memory that holds something else.

#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace fuelog {

// A failure on its way into a Result: `return Unexpected("the reason");`.
template <typename E>
class Unexpected {
public:
  template <typename G = E>
    requires std::constructible_from<E, G>
  explicit Unexpected(G&& error) : error_(std::forward<G>(error)) {}

  const E& error() const& noexcept { return error_; }
  E&& error() && noexcept { return std::move(error_); }

private:
  E error_;
};

template <typename E>
Unexpected(E) -> Unexpected<E>;

namespace result_detail {

template <typename T>
inline constexpr bool is_unexpected = false;
template <typename E>
inline constexpr bool is_unexpected<Unexpected<E>> = true;

}  // namespace result_detail

template <typename T, typename E = std::string>
class [[nodiscard]] Result {
public:
  template <typename U = T>
    requires(std::constructible_from<T, U> && !std::same_as<std::remove_cvref_t<U>, Result> &&
             !result_detail::is_unexpected<std::remove_cvref_t<U>>)
  explicit(!std::is_convertible_v<U, T>) Result(U&& value)
      : storage_(std::in_place_index<0>, std::forward<U>(value)) {}

  template <typename G>
    requires std::constructible_from<E, const G&>
  Result(const Unexpected<G>& failure) : storage_(std::in_place_index<1>, failure.error()) {}

  template <typename G>
    requires std::constructible_from<E, G>
  Result(Unexpected<G>&& failure) : storage_(std::in_place_index<1>, std::move(failure).error()) {}

  bool has_value() const noexcept { return storage_.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }

  T& operator*() & { return std::get<0>(storage_); }
  const T& operator*() const& { return std::get<0>(storage_); }
  T&& operator*() && { return std::get<0>(std::move(storage_)); }
  T* operator->() { return &std::get<0>(storage_); }
  const T* operator->() const { return &std::get<0>(storage_); }

  const E& error() const& { return std::get<1>(storage_); }
  E&& error() && { return std::get<1>(std::move(storage_)); }

private:
  std::variant<T, E> storage_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
public:
  // Success.
  Result() noexcept = default;

  template <typename G>
    requires std::constructible_from<E, const G&>
  Result(const Unexpected<G>& failure) : error_(failure.error()) {}

  template <typename G>
    requires std::constructible_from<E, G>
  Result(Unexpected<G>&& failure) : error_(std::move(failure).error()) {}

  bool has_value() const noexcept { return !error_.has_value(); }
  explicit operator bool() const noexcept { return has_value(); }

  const E& error() const& { return error_.value(); }
  E&& error() && { return std::move(error_).value(); }

private:
  std::optional<E> error_;
};

}  // namespace fuelog
