/*
 * Turns a request URL into an asset path, cutting it down as a view and copying only to decode.
 * Query and fragment go before decoding, so an escaped "%3F" becomes a "?" within the path instead
 * of ending it.
 */
#include "host/core/asset_path.hpp"

#include <optional>

namespace fuelog::host {
namespace {

std::optional<int> hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

}  // namespace

std::string decode_percent_escapes(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie within the text, so "100%" stays as it is. "%2F" gives 2 * 16 + 15 =
    // 47, which is "/".
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_digit_value(text[i + 1]);
      const auto low = hex_digit_value(text[i + 2]);
      if (high && low) {
        decoded.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

std::string asset_path_from_url(std::string_view request_url, std::string_view root_origin) {
  std::string_view path = request_url.substr(0, request_url.find_first_of("?#"));
  if (path.starts_with(root_origin)) {
    path.remove_prefix(root_origin.size());
  } else {
    path = {};
  }
  if (path.ends_with('/')) path.remove_suffix(1);

  std::string decoded = decode_percent_escapes(path);
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

}  // namespace fuelog::host
