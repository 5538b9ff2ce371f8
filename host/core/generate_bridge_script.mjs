// Compiles the bridge script into the program together with the hash source that the content
// security policy lists for it. Both come from the same bytes, so they cannot drift apart.
//
// Usage: node generate_bridge_script.mjs <bridge.js> <output .cpp>
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { cppByteList, writeFileAtomically } from './cpp_bytes.mjs';

const [scriptPath, outputPath] = process.argv.slice(2);
if (!scriptPath || !outputPath) {
  console.error('generate_bridge_script: usage: generate_bridge_script.mjs <bridge.js> <output .cpp>');
  process.exit(1);
}

const script = fs.readFileSync(scriptPath);
const hashSource = `'sha256-${crypto.createHash('sha256').update(script).digest('base64')}'`;

const source = `// Generated from host/core/bridge.js by host/core/generate_bridge_script.mjs. Do not edit.
#include "host/core/bridge_script.hpp"

namespace fuelog::host {
namespace {

// A NUL follows the script (outside the view's size) so that bridge_script().data() can go
// straight to C APIs that take a string.
constexpr unsigned char kBridgeScript[] = {
${cppByteList(Buffer.concat([script, Buffer.from([0])]))}
};

}  // namespace

std::string_view bridge_script() {
  return {reinterpret_cast<const char*>(kBridgeScript), sizeof kBridgeScript - 1};
}

std::string_view bridge_script_hash_source() { return "${hashSource}"; }

}  // namespace fuelog::host
`;

fs.mkdirSync(path.dirname(outputPath), { recursive: true });
writeFileAtomically(fs, outputPath, source);
