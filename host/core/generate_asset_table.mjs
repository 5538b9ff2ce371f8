// Turns the page's build output into the C++ asset table: every file under its key (its path
// from the output root with a leading "/"), Brotli-compressed at the highest quality, with its
// decompressed size so that serving needs exactly one buffer of the right size.
//
// Usage: node generate_asset_table.mjs <page output directory> <output .cpp> [<keys to leave out>]
//
// The third argument, a regular expression, leaves out the files whose keys it matches: the
// benchmarks build the same program once more without its reference foods' chunk, to measure
// what carrying them costs. It must match at least one file, so that a renamed chunk cannot
// make that program the same as the real one without anyone noticing.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { cppByteList, cppStringLiteral, writeFileAtomically } from './cpp_bytes.mjs';

function fail(message) {
  console.error(`generate_asset_table: ${message}`);
  process.exit(1);
}

function filesUnder(directory) {
  return fs.readdirSync(directory, { withFileTypes: true }).flatMap((entry) => {
    const entryPath = path.join(directory, entry.name);
    if (entry.isDirectory()) return filesUnder(entryPath);
    return entry.isFile() ? [entryPath] : [];
  });
}

const [pageDirectory, outputPath, leaveOut] = process.argv.slice(2);
if (!pageDirectory || !outputPath) fail('usage: generate_asset_table.mjs <page directory> <output .cpp> [<keys to leave out>]');
if (!fs.existsSync(path.join(pageDirectory, 'index.html'))) {
  fail(`${pageDirectory} holds no index.html; the page build did not produce its output`);
}

const assets = filesUnder(pageDirectory)
  .map((file) => ({
    key: `/${path.relative(pageDirectory, file).split(path.sep).join('/')}`,
    content: fs.readFileSync(file),
  }))
  .sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));

if (leaveOut !== undefined) {
  const pattern = new RegExp(leaveOut);
  const left = assets.filter(({ key }) => pattern.test(key));
  if (left.length === 0) fail(`no file of ${pageDirectory} has a key matching ${leaveOut}, which was to be left out`);
  assets.splice(0, assets.length, ...assets.filter(({ key }) => !pattern.test(key)));
}

const arrays = [];
const rows = [];
assets.forEach(({ key, content }, index) => {
  const compressed = zlib.brotliCompressSync(content, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: content.length,
    },
  });
  arrays.push(`// ${key}: ${content.length} bytes, ${compressed.length} compressed
constexpr unsigned char kAsset${index}[] = {
${cppByteList(compressed)}
};`);
  rows.push(`    CompressedAsset{${cppStringLiteral(key)}, kAsset${index}, ${content.length}},`);
});

const source = `// Generated from the page's build output by host/core/generate_asset_table.mjs. Do not edit.
#include "host/core/asset_table.hpp"

namespace fuelog::host {
namespace {

${arrays.join('\n\n')}

constexpr CompressedAsset kAssets[] = {
${rows.join('\n')}
};

}  // namespace

const AssetTable& compiled_assets() {
  static constexpr AssetTable table{kAssets};
  return table;
}

}  // namespace fuelog::host
`;

fs.mkdirSync(path.dirname(outputPath), { recursive: true });
writeFileAtomically(fs, outputPath, source);
