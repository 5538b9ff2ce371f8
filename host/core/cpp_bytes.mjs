// Shared by the generators: bytes as the body of a C++ array initialiser.
export function cppByteList(bytes) {
  const lines = [];
  for (let start = 0; start < bytes.length; start += 24) {
    const row = Array.from(bytes.subarray(start, start + 24), (byte) => `0x${byte.toString(16).padStart(2, '0')}`);
    lines.push(`    ${row.join(', ')},`);
  }
  return lines.join('\n');
}

// A C++ string literal for short texts such as keys (every byte outside printable ASCII, and
// the quote, backslash and '?' (trigraphs), as an octal escape).
export function cppStringLiteral(text) {
  let literal = '"';
  for (const byte of Buffer.from(text, 'utf8')) {
    const printable = byte >= 0x20 && byte < 0x7f && byte !== 0x22 && byte !== 0x5c && byte !== 0x3f;
    literal += printable ? String.fromCharCode(byte) : `\\${byte.toString(8).padStart(3, '0')}`;
  }
  return `${literal}"`;
}

// Writes through a temporary file so an interrupted build never leaves a half-written source.
export function writeFileAtomically(fs, path, text) {
  const temporary = `${path}.tmp-${process.pid}`;
  fs.writeFileSync(temporary, text);
  fs.renameSync(temporary, path);
}
