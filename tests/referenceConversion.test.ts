// @vitest-environment node
/**
 * scripts/reference-foods.mjs on a sample of the Debian package's archive (six of its foods, with
 * only the nutrients the conversion reads): the bytes it writes, that it writes them again the
 * same, that the committed reference data are its output, and the archives it refuses.
 */
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32 } from 'node:zlib';
import { afterAll, describe, expect, test } from 'vitest';

const script = new URL('../scripts/reference-foods.mjs', import.meta.url).pathname;
const sample = new URL('./fixtures/reference-foods/sample.jar', import.meta.url).pathname;
const expected = readFileSync(new URL('./fixtures/reference-foods/sample.tsv', import.meta.url), 'utf8');
const committed = readFileSync(new URL('../nutrition/reference/sr24.tsv', import.meta.url), 'utf8');
const work = mkdtempSync(join(tmpdir(), 'fuelog-reference-conversion.'));
afterAll(() => rmSync(work, { recursive: true, force: true }));

function convert(archive: string, output = join(work, 'out.tsv')) {
  const run = spawnSync(process.execPath, [script, archive, '0.9.9+dfsg1-1', output], { encoding: 'utf8' });
  return { status: run.status, stderr: run.stderr, text: run.status === 0 ? readFileSync(output, 'utf8') : '' };
}

/** A zip archive of `files`, stored without compression, as the script must read that too. */
function zipOf(files: Record<string, string>): Buffer {
  const locals: Buffer[] = [];
  const centrals: Buffer[] = [];
  let offset = 0;
  for (const [name, text] of Object.entries(files)) {
    const content = Buffer.from(text);
    const nameBytes = Buffer.from(name);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt32LE(crc32(content), 14);
    local.writeUInt32LE(content.length, 18);
    local.writeUInt32LE(content.length, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt32LE(crc32(content), 16);
    central.writeUInt32LE(content.length, 20);
    central.writeUInt32LE(content.length, 24);
    central.writeUInt16LE(nameBytes.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(local, nameBytes, content);
    centrals.push(central, nameBytes);
    offset += local.length + nameBytes.length + content.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(Object.keys(files).length, 8);
  end.writeUInt16LE(Object.keys(files).length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

function archiveOf(files: Record<string, string>): string {
  const path = join(work, `archive-${Object.keys(files).join('-').replace(/\W/g, '')}.jar`);
  writeFileSync(path, zipOf(files));
  return path;
}

const EGG_XML =
  '<food uid="01123" fcf="9.02" pcf="4.36" name="Egg, whole, raw, fresh" ccf="3.68"><measure amount="1.0" name="large" grams="50.0"/>' +
  '<nutrient amount="143.0" name="Energy"/><nutrient amount="12.56" name="Protein"/><nutrient amount="0.72" name="Carbs"/>' +
  '<nutrient amount="9.51" name="Fat"/></food>';

describe('converting the Standard Reference archive', () => {
  test('gives each food of the sample its line, in SR order, as the committed data hold them', () => {
    const { status, stderr, text } = convert(sample);
    expect(stderr).toBe('');
    expect(status).toBe(0);
    expect(text).toBe(expected);
    const committedLines = new Set(committed.split('\n'));
    const foodLines = text.split('\n').filter((line) => /^[0-9]{5}\t/.test(line));
    expect(foodLines).toHaveLength(5);
    for (const line of foodLines) expect(committedLines).toContain(line);
  });

  test('writes the same bytes every time', () => {
    expect(convert(sample, join(work, 'again.tsv')).text).toBe(convert(sample).text);
  });

  test('reads an archive whose members are stored rather than compressed', () => {
    const { status, text } = convert(archiveOf({ 'usda_sr24/01123.xml': EGG_XML }));
    expect(status).toBe(0);
    expect(text.split('\n')).toContain('01123\tEgg, whole, raw, fresh\t12.56\t0.72\t9.51\t143\t\t\t\t\tlarge\t50');
  });

  test.each([
    ['a file that is not a zip archive', () => {
      const path = join(work, 'not-a-zip.jar');
      writeFileSync(path, 'just text');
      return path;
    }, /not a zip file/],
    ['an archive without food files', () => archiveOf({ 'META-INF/MANIFEST.MF': 'Manifest-Version: 1.0\n' }), /holds no usda_sr24\/NNNNN\.xml/],
    ['a measure of no grams', () => archiveOf({ 'usda_sr24/01123.xml': EGG_XML.replace('grams="50.0"', 'grams="0.0"') }), /usda_sr24\/01123\.xml: the measure .* cannot be a portion/],
    ['an amount that is not a number', () => archiveOf({ 'usda_sr24/01123.xml': EGG_XML.replace('"12.56"', '"twelve"') }), /usda_sr24\/01123\.xml Protein: "twelve" is not a number/],
    ['an unknown entity in a name', () => archiveOf({ 'usda_sr24/01123.xml': EGG_XML.replace('whole,', 'whole&nbsp;') }), /usda_sr24\/01123\.xml: unknown entity &nbsp;/],
  ])('refuses %s, saying why, and writes nothing', (_, make, reason) => {
    const output = join(work, 'refused.json');
    const { status, stderr } = convert(make(), output);
    expect(status).toBe(1);
    expect(stderr).toMatch(reason);
    expect(() => readFileSync(output)).toThrow();
  });
});
