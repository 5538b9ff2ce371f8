#pragma once
// From a request URL on the private scheme to the asset path P (the asset key without its
// leading "/"). Pure text work: the result is only ever looked up in the asset table, so no
// byte that percent decoding produces (a NUL, "..", "/") can reach a file system.

#include <string>
#include <string_view>

namespace fuelog::host {

// Decodes every "%XY" with two hex digits; any other "%" is kept as it stands.
std::string decode_percent_escapes(std::string_view text);

// The path P for a request URL under `root_origin`: query and fragment dropped, the root
// removed (a URL outside it gives the empty path), one trailing "/" removed, percent escapes
// decoded, then an empty path taken as "index.html" and otherwise one leading "/" removed.
std::string asset_path_from_url(std::string_view request_url, std::string_view root_origin);

}  // namespace fuelog::host
