// Writes the package's copyright file in Debian's machine-readable format: our own paragraphs
// (HEADER), then the npm packages that the page's build compiles into the program (the lock
// file's non-development entries) with their licence texts, as those licences ask of every
// copy. Packages that ship the same text share one paragraph, because the format lets a
// licence's short name stand for one text only. Usage: node write-copyright.mjs HEADER LOCKFILE OUTPUT
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

const [header, lockFile, output] = process.argv.slice(2);
const lock = JSON.parse(readFileSync(lockFile, 'utf8'));
const root = dirname(lockFile);
const ownText = readFileSync(header, 'utf8').trimEnd();

// The format's own short names where they differ from the npm registry's (SPDX) ones.
const formatNames = { MIT: 'Expat' };
// "Copyright (c) Holder", "Copyright © Holder" or "Copyright 2020 Holder"; not a wrapped
// "copyright notice" line of the licence's own text.
const holderLine = /^\s*copyright\s+(?:(?:\(c\)|©)\s*(.+)|(\d{4}.*))$/i;

function licenceName(name, entry) {
  const licence = entry.license;
  if (typeof licence !== 'string' || !/^[\w.+-]+$/.test(licence)) {
    throw new Error(`${name} ${entry.version} gives its licence as ${JSON.stringify(licence)}, ` +
      'not one licence identifier: write its paragraph into copyright.in by hand');
  }
  return formatNames[licence] ?? licence;
}

// A field: its value's further lines start with a space, and an empty one is written as " .".
function field(name, [first, ...rest]) {
  return [`${name}: ${first}`, ...rest.map((line) => (line.trim() === '' ? ' .' : ` ${line}`))].join('\n');
}

const byText = new Map();
for (const [path, entry] of Object.entries(lock.packages)) {
  if (!path.startsWith('node_modules/') || entry.dev) continue;
  const name = path.slice(path.lastIndexOf('node_modules/') + 'node_modules/'.length);
  const folder = join(root, path);
  const licenceFile = readdirSync(folder).find((file) => /^licen[cs]e(\.(md|txt))?$/i.test(file));
  if (!licenceFile) throw new Error(`${name} ships no licence file in ${folder}`);
  const text = readFileSync(join(folder, licenceFile), 'utf8').replace(/\r\n?/g, '\n').trimEnd();
  const group = byText.get(text) ?? { name: licenceName(name, entry), paths: [], packages: [], holders: new Set() };
  group.paths.push(`${path}/*`);
  group.packages.push({ name, version: entry.version });
  for (const line of text.split('\n')) {
    const holder = holderLine.exec(line);
    if (holder) group.holders.add((holder[1] ?? holder[2]).trim());
  }
  byText.set(text, group);
}

const namesInUse = new Set([...ownText.matchAll(/^License: (\S+)/gm)].map((match) => match[1]));
const paragraphs = [ownText];
for (const [text, group] of byText) {
  let licence = group.name;
  if (namesInUse.has(licence)) licence = `${licence}-${group.packages[0].name.replace(/[^\w.+-]/g, '-')}`;
  namesInUse.add(licence);
  const packages = group.packages.map(({ name, version }) => `${name} ${version}`);
  const holders = group.holders.size ? [...group.holders] : packages.map((item) => `the authors of ${item}`);
  paragraphs.push([
    field('Files', group.paths),
    field('Copyright', holders),
    field('License', [licence, ...text.split('\n')]),
    field('Comment', [`Compiled into the page: ${packages.join(', ')}.`]),
  ].join('\n'));
}
writeFileSync(output, paragraphs.join('\n\n') + '\n');
