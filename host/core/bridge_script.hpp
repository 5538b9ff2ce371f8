#pragma once
// The script that the host places into every page before the page's own scripts: it installs
// `window.HostBridge`. Its text comes from bridge.js and is compiled in at build time together
// with its hash, so the hash in the content security policy matches it byte for byte.

#include <string_view>

namespace fuelog::host {

// The view's data() is followed by a NUL, so it can be handed to C APIs as it is.
std::string_view bridge_script();

// The script's hash source for a script-src directive: 'sha256-<base64 of the digest>', quotes
// included.
std::string_view bridge_script_hash_source();

}  // namespace fuelog::host
