#pragma once
// Answers requests on the private scheme from the asset table. Plain C++ so that every rule
// from URL to response is tested without a window; the web view's scheme handler only copies
// the response into WebKit's types.

#include <string>
#include <string_view>
#include <vector>

#include "host/core/asset_table.hpp"

namespace fuelog::host {

inline constexpr std::string_view kSchemeName = "fuelog";
inline constexpr std::string_view kSchemeRootOrigin = "fuelog://app";

struct HttpHeader {
  std::string name;
  std::string value;
};

// `content_type` is the response's Content-Type; `headers` holds every other header.
struct AssetResponse {
  int status;
  std::string content_type;
  std::vector<HttpHeader> headers;
  std::string body;
};

// Looks the URL's path up in the table, falling back to the index document for every path
// that is not an asset (the page's own routes such as "/goals" among them).
AssetResponse serve_asset(std::string_view request_url, const AssetTable& table);

// The policy sent with every HTML asset; its script-src admits the bridge script that the
// host places into the page, by its hash.
std::string content_security_policy();

}  // namespace fuelog::host
