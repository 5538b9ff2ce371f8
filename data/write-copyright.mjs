// Writes the package's copyright file: our own notice, then the licence of every npm package
// that the page's build compiles into the program (the lock file's non-development entries),
// as their licences ask of every copy. Usage: node write-copyright.mjs HEADER LOCKFILE OUTPUT
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

const [header, lockFile, output] = process.argv.slice(2);
const lock = JSON.parse(readFileSync(lockFile, 'utf8'));
const root = dirname(lockFile);

const sections = [readFileSync(header, 'utf8').trimEnd()];
for (const [path, entry] of Object.entries(lock.packages)) {
  if (!path.startsWith('node_modules/') || entry.dev) continue;
  const name = path.slice(path.lastIndexOf('node_modules/') + 'node_modules/'.length);
  const folder = join(root, path);
  const licenceFile = readdirSync(folder).find((file) => /^licen[cs]e(\.(md|txt))?$/i.test(file));
  if (!licenceFile) throw new Error(`${name} ships no licence file in ${folder}`);
  const text = readFileSync(join(folder, licenceFile), 'utf8').trimEnd();
  sections.push(`${name} ${entry.version} (${entry.license ?? 'licence as below'})\n\n${text}`);
}
writeFileSync(output, sections.join('\n\n' + '-'.repeat(79) + '\n\n') + '\n');
