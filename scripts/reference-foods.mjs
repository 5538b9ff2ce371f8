// Turns the USDA Standard Reference, Release 24, as Debian's package carries it (a zip archive
// of one XML file per food), into the page's compact reference data: a tab-separated text, a
// food per line, in the order of the SR numbers, so that the same archive always gives the same
// bytes and a new release shows as a readable diff (nutrition/reference/referenceTable.ts reads it).
//
// Usage: node reference-foods.mjs <usda_sr24.jar> <package version> <output .tsv>
//
// Each food is its SR number, name, protein, carbs, fats, calories, fibre, sugars, saturated fat
// and sodium, amounts per 100 g (sodium in mg), then each portion as its name and grams for one.
// The four amounts that are logged are always numbers: SR leaves out a nutrient it did not
// report for a food, and for those four that is a food that has none of it (the fat of a
// martini, the protein of polydextrose). The other four stay null when left out, since many
// foods were never analysed for sugars or fibre. A food without energy (the ground beef
// "calculator", a placeholder without nutrients) is left out altogether.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

function fail(message) {
  console.error(`reference-foods: ${message}`);
  process.exit(1);
}

/** The archive's members by name, read from its central directory. */
function zipMembers(archive) {
  const endSignature = 0x06054b50;
  let end = archive.length - 22;
  while (end >= 0 && archive.readUInt32LE(end) !== endSignature) end -= 1;
  if (end < 0) fail('the archive has no end of central directory: not a zip file');
  const count = archive.readUInt16LE(end + 10);
  let entry = archive.readUInt32LE(end + 16);
  const members = new Map();
  for (let index = 0; index < count; index += 1) {
    if (archive.readUInt32LE(entry) !== 0x02014b50) fail(`central directory entry ${index} is damaged`);
    const method = archive.readUInt16LE(entry + 10);
    const compressedSize = archive.readUInt32LE(entry + 20);
    const size = archive.readUInt32LE(entry + 24);
    const nameLength = archive.readUInt16LE(entry + 28);
    const extraLength = archive.readUInt16LE(entry + 30);
    const commentLength = archive.readUInt16LE(entry + 32);
    const localHeader = archive.readUInt32LE(entry + 42);
    const name = archive.toString('utf8', entry + 46, entry + 46 + nameLength);
    entry += 46 + nameLength + extraLength + commentLength;
    if (archive.readUInt32LE(localHeader) !== 0x04034b50) fail(`${name}: its local header is damaged`);
    const dataStart =
      localHeader + 30 + archive.readUInt16LE(localHeader + 26) + archive.readUInt16LE(localHeader + 28);
    const stored = archive.subarray(dataStart, dataStart + compressedSize);
    members.set(name, () => {
      let content;
      if (method === 0) content = stored;
      else if (method === 8) content = zlib.inflateRawSync(stored);
      else fail(`${name}: compression method ${method} is not one a zip of this kind uses`);
      if (content.length !== size) fail(`${name}: ${content.length} bytes where the archive says ${size}`);
      return content.toString('utf8');
    });
  }
  return members;
}

const ENTITIES = { quot: '"', amp: '&', apos: "'", lt: '<', gt: '>' };

function unescapeXml(text, where) {
  return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);/g, (_, entity) => {
    if (entity.startsWith('#x')) return String.fromCodePoint(parseInt(entity.slice(2), 16));
    if (entity.startsWith('#')) return String.fromCodePoint(Number(entity.slice(1)));
    if (!(entity in ENTITIES)) fail(`${where}: unknown entity &${entity};`);
    return ENTITIES[entity];
  });
}

function attributes(tag, where) {
  const found = {};
  for (const [, name, value] of tag.matchAll(/([A-Za-z]+)="([^"]*)"/g)) found[name] = unescapeXml(value, where);
  return found;
}

function number(text, where) {
  const value = Number(text);
  if (text === undefined || text.trim() === '' || !Number.isFinite(value)) fail(`${where}: "${text}" is not a number`);
  return value;
}

// SR gives three decimals at most; the archive's doubles carry noise beyond (0.10200000000000001).
const rounded = (value, decimals) => Number(value.toFixed(decimals));

const NUTRIENTS = ['Protein', 'Carbs', 'Fat', 'Energy', 'Fiber', 'Sugars', 'Saturated', 'Sodium'];
const ALWAYS_NUMBERS = new Set(['Protein', 'Carbs', 'Fat', 'Energy']);

function convertFood(xml, where) {
  const head = /<food\b([^>]*?)\/?>/.exec(xml);
  if (!head) fail(`${where}: no <food> element`);
  const food = attributes(head[1], where);
  if (!/^[0-9]{5}$/.test(food.uid ?? '')) fail(`${where}: the SR number "${food.uid}" is not five digits`);
  const name = (food.name ?? '').trim();
  if (name === '') fail(`${where}: the food has no name`);

  const amounts = new Map();
  for (const [, tag] of xml.matchAll(/<nutrient\b([^>]*)\/>/g)) {
    const nutrient = attributes(tag, where);
    if (NUTRIENTS.includes(nutrient.name)) amounts.set(nutrient.name, number(nutrient.amount, `${where} ${nutrient.name}`));
  }
  if (!amounts.has('Energy')) return null;

  const portions = [];
  for (const [, tag] of xml.matchAll(/<measure\b([^>]*)\/>/g)) {
    const measure = attributes(tag, where);
    const amount = number(measure.amount, `${where} measure`);
    const grams = number(measure.grams, `${where} measure`);
    const portionName = (measure.name ?? '').trim();
    if (amount <= 0 || grams <= 0 || portionName === '') fail(`${where}: the measure ${tag.trim()} cannot be a portion`);
    portions.push([portionName, rounded(grams / amount, 2)]);
  }

  return [
    food.uid,
    name,
    ...NUTRIENTS.map((nutrient) => {
      if (!amounts.has(nutrient)) return ALWAYS_NUMBERS.has(nutrient) ? 0 : null;
      return rounded(amounts.get(nutrient), 3);
    }),
    portions,
  ];
}

const [archivePath, packageVersion, outputPath] = process.argv.slice(2);
if (!archivePath || !packageVersion || !outputPath) {
  fail('usage: reference-foods.mjs <usda_sr24.jar> <package version> <output .tsv>');
}
const members = zipMembers(fs.readFileSync(archivePath));
const foodFiles = [...members.keys()].filter((name) => /^usda_sr24\/[0-9]{5}\.xml$/.test(name)).sort();
if (foodFiles.length === 0) fail(`${archivePath} holds no usda_sr24/NNNNN.xml`);

const foods = [];
let leftOut = 0;
for (const file of foodFiles) {
  const food = convertFood(members.get(file)(), file);
  if (food === null) leftOut += 1;
  else foods.push(food);
}
foods.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
for (let index = 1; index < foods.length; index += 1) {
  if (foods[index][0] === foods[index - 1][0]) fail(`the SR number ${foods[index][0]} is given twice`);
}

const source =
  'USDA National Nutrient Database for Standard Reference, Release 24 (public domain), ' +
  `from usr/share/cronometer/usda_sr24.jar of the Debian package cronometer ${packageVersion}`;
const FIELDS = ['sr', 'name', 'protein', 'carbs', 'fats', 'calories', 'fibre', 'sugars', 'saturatedFat', 'sodiumMg', 'portions'];

// The page reads figures as plain decimals and splits lines at tabs: anything else in a field
// would be read as another food's or not at all.
function fieldOf(value, where) {
  if (value === null) return '';
  const text = String(value);
  if (typeof value === 'number' ? !/^[0-9]+(\.[0-9]+)?$/.test(text) : /[\t\n\r]/.test(text)) {
    fail(`${where}: "${text}" cannot be written as a field`);
  }
  return text;
}
const lines = foods.map((food) => {
  const [sr, , , , , , , , , , portions] = food;
  const fields = [...food.slice(0, 10), ...portions.flat()];
  return fields.map((value) => fieldOf(value, `food ${sr}`)).join('\t');
});
const text = `# ${source}\n${FIELDS.join('\t')}\n${lines.map((line) => `${line}\n`).join('')}`;
fs.mkdirSync(path.dirname(outputPath), { recursive: true });
fs.writeFileSync(outputPath, text);
console.log(`reference-foods: ${foods.length} foods (${leftOut} without energy left out), ${text.length} bytes, in ${outputPath}`);
