#pragma once
// A JSON value as the store keeps it.
//
// Number policy: a number is held as one of three kinds, an unsigned 64-bit integer, a negative
// signed 64-bit integer or a double, so that whole numbers read from text stay whole when they are
// written back (240 stays 240) and everything else (-0, fractions, exponents, integers beyond
// 64 bits) is a double written in its shortest round-trip form (12.35 stays 12.35). A literal
// beyond the range of a double reads as the nearest double (zero or an infinity), and a double
// that is not finite is written as null.
//
// Objects keep each key once and list their members in ascending order of the key's UTF-8 bytes;
// std::string compares through char_traits<char>, which orders bytes as unsigned values.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fuelog::json {

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

class Value {
public:
  using Storage =
      std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object>;

  Value() noexcept : storage_(nullptr) {}
  Value(std::nullptr_t) noexcept : storage_(nullptr) {}
  Value(bool b) noexcept : storage_(b) {}
  Value(std::uint64_t n) noexcept : storage_(n) {}
  // Non-negative signed integers are held as unsigned so that one value has one kind.
  Value(std::int64_t n) noexcept
      : storage_(n < 0 ? Storage(n) : Storage(static_cast<std::uint64_t>(n))) {}
  Value(int n) noexcept : Value(static_cast<std::int64_t>(n)) {}
  Value(double d) noexcept : storage_(d) {}
  Value(std::string s) noexcept : storage_(std::move(s)) {}
  Value(const char* s) : storage_(std::string(s)) {}
  Value(Array a) noexcept : storage_(std::move(a)) {}
  Value(Object o) noexcept : storage_(std::move(o)) {}

  bool is_null() const noexcept { return std::holds_alternative<std::nullptr_t>(storage_); }
  bool is_bool() const noexcept { return std::holds_alternative<bool>(storage_); }
  bool is_unsigned() const noexcept { return std::holds_alternative<std::uint64_t>(storage_); }
  bool is_negative_integer() const noexcept { return std::holds_alternative<std::int64_t>(storage_); }
  bool is_double() const noexcept { return std::holds_alternative<double>(storage_); }
  bool is_number() const noexcept { return is_unsigned() || is_negative_integer() || is_double(); }
  bool is_string() const noexcept { return std::holds_alternative<std::string>(storage_); }
  bool is_array() const noexcept { return std::holds_alternative<Array>(storage_); }
  bool is_object() const noexcept { return std::holds_alternative<Object>(storage_); }

  // Accessors for a value whose kind the caller has checked; a wrong kind throws
  // std::bad_variant_access.
  bool as_bool() const { return std::get<bool>(storage_); }
  std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(storage_); }
  std::int64_t as_negative_integer() const { return std::get<std::int64_t>(storage_); }
  double as_double() const { return std::get<double>(storage_); }
  const std::string& as_string() const { return std::get<std::string>(storage_); }
  const Array& as_array() const { return std::get<Array>(storage_); }
  Array& as_array() { return std::get<Array>(storage_); }
  const Object& as_object() const { return std::get<Object>(storage_); }
  Object& as_object() { return std::get<Object>(storage_); }

  const Storage& storage() const noexcept { return storage_; }

  // Kind and content must both match: 1 (unsigned) and 1.0 (double) are different values,
  // since they are written differently.
  friend bool operator==(const Value&, const Value&) = default;

private:
  Storage storage_;
};

}  // namespace fuelog::json
