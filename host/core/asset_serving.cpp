/*
 * Turns a request URL into a finished response in one pass: the URL is cut to a path, an asset is
 * found for it and decompressed, and the answer is labelled from the key that was found. Both
 * failures, no asset at all and bytes that do not decompress, become plain text with status 500,
 * so the caller has a response to copy in either case.
 */
#include "host/core/asset_serving.hpp"

#include <array>
#include <utility>

#include "host/core/asset_path.hpp"
#include "host/core/bridge_script.hpp"

namespace fuelog::host {
namespace {

struct MediaType {
  std::string_view extension;
  std::string_view type;
};

// Decided by the key that was found, so a fallback to the index document is always HTML.
constexpr std::array kMediaTypes{
    MediaType{".html", "text/html"},     MediaType{".css", "text/css"},
    MediaType{".js", "text/javascript"}, MediaType{".mjs", "text/javascript"},
    MediaType{".svg", "image/svg+xml"},  MediaType{".json", "application/json"},
    MediaType{".png", "image/png"},      MediaType{".ico", "image/x-icon"},
    MediaType{".woff2", "font/woff2"},   MediaType{".txt", "text/plain"},
    MediaType{".tsv", "text/tab-separated-values"},
};

std::string_view media_type_of(std::string_view key) {
  for (const MediaType& media : kMediaTypes) {
    // The dot is part of each extension, so "app.mjs" does not match ".js" and the order of the
    // table does not matter.
    if (key.ends_with(media.extension)) return media.type;
  }
  return "application/octet-stream";
}

// For the path "goals" the keys tried are "/goals", "/goals.html", "/goals/index.html" and at last
// "/index.html". The result is therefore null only when the table holds no index document.
const CompressedAsset* find_with_fallbacks(const AssetTable& table, const std::string& path) {
  for (const std::string& key :
       {"/" + path, "/" + path + ".html", "/" + path + "/index.html", std::string("/index.html")}) {
    if (const CompressedAsset* asset = table.find(key)) return asset;
  }
  return nullptr;
}

AssetResponse plain_text_error(std::string body) {
  return AssetResponse{500, "text/plain", {}, std::move(body)};
}

}  // namespace

std::string content_security_policy() {
  return "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
         "script-src 'self' " +
         std::string(bridge_script_hash_source()) + "; connect-src 'self'";
}

AssetResponse serve_asset(std::string_view request_url, const AssetTable& table) {
  const std::string path = asset_path_from_url(request_url, kSchemeRootOrigin);
  const CompressedAsset* asset = find_with_fallbacks(table, path);
  if (asset == nullptr) return plain_text_error("asset not found: " + path);

  Result<std::string> content = decompress_asset(*asset);
  if (!content) {
    return plain_text_error("asset could not be decompressed: " + path + " (" + content.error() + ")");
  }

  AssetResponse response{200, std::string(media_type_of(asset->key)), {}, std::move(*content)};
  response.headers.push_back({"Access-Control-Allow-Origin", std::string(kSchemeRootOrigin)});
  if (response.content_type == "text/html") {
    response.headers.push_back({"Content-Security-Policy", content_security_policy()});
  }
  return response;
}

}  // namespace fuelog::host
