/**
 * The reference data's text, read into columns. The file is a food to a line, tab-separated:
 *
 *     # <where the data come from>
 *     sr	name	protein	carbs	fats	calories	fibre	sugars	saturatedFat	sodiumMg	portions
 *     01123	Egg, whole, raw, fresh	12.56	0.72	9.51	143	0	0.37	3.126	142	large	50	…
 *
 * amounts per 100 g (sodium in mg), an empty field where the reference gives no figure, and
 * after the ten fixed fields each portion as its name and the grams of one.
 *
 * Eight thousand foods read as objects (a list of fields each, a list of portions, a string for
 * every field) took ten times the memory of the text, and the engine keeps the heap it grew to.
 * So the text is held once, as read, and each food is only where its fields stand in it and its
 * numbers, in typed arrays: no object is made per food until one is asked for.
 */

import { GrowingColumn } from './growingColumn';

/** The header line, which says which layout this version reads. */
export const REFERENCE_FIELDS = ['sr', 'name', 'protein', 'carbs', 'fats', 'calories', 'fibre', 'sugars', 'saturatedFat', 'sodiumMg', 'portions'];

/** The amounts of a food, in the order of the header: four always given, four that may be absent. */
export const AMOUNTS_PER_FOOD = 8;
const ALWAYS_GIVEN = 4;
const FIXED_FIELDS = 2 + AMOUNTS_PER_FOOD;

/** The reference data as columns over their text; a food is its position in the file. */
export interface ReferenceTable {
  readonly source: string;
  readonly size: number;
  readonly text: string;
  readonly srNumber: Int32Array;
  /** Each food's name, from `nameStart` to `nameEnd` of the text. */
  readonly nameStart: Uint32Array;
  readonly nameEnd: Uint32Array;
  /** `AMOUNTS_PER_FOOD` a food; NaN where the reference gives no figure. */
  readonly amounts: Float64Array;
  /** A food's portions are `portionStart[food]` to `portionStart[food + 1]` of the portion columns. */
  readonly portionStart: Uint32Array;
  readonly portionNameStart: Uint32Array;
  readonly portionNameEnd: Uint32Array;
  readonly portionGrams: Float64Array;
}

/** Why the data cannot be read, said of the food where it was found. */
export class ReferenceTableError extends Error {}

const TAB = 9;
const SPACE = 32;
const DIGIT_0 = 48;
const DIGIT_9 = 57;
const POINT = 46;
// Up to fifteen digits an integer is exact in a double, and so is the quotient by a power of ten
// (correctly rounded, as the engine's own reading of the decimal would be).
const EXACT_DIGITS = 15;
const POWERS_OF_TEN = Array.from({ length: EXACT_DIGITS + 1 }, (_, power) => 10 ** power);

/**
 * The number written from `start` to `end` (digits, and a point with digits after it), or NaN
 * for anything else. Read by hand: a string for each of seventy thousand figures would be the
 * garbage this reading avoids.
 */
function decimalAt(text: string, start: number, end: number): number {
  let digits = 0;
  let value = 0;
  let decimals = -1;
  for (let at = start; at < end; at += 1) {
    const code = text.charCodeAt(at);
    if (code >= DIGIT_0 && code <= DIGIT_9) {
      value = value * 10 + (code - DIGIT_0);
      digits += 1;
      if (decimals >= 0) decimals += 1;
    } else if (code === POINT && decimals < 0 && digits > 0 && at + 1 < end) {
      decimals = 0;
    } else {
      return NaN;
    }
  }
  if (digits === 0) return NaN;
  if (digits > EXACT_DIGITS) return Number(text.slice(start, end));
  return decimals > 0 ? value / POWERS_OF_TEN[decimals] : value;
}

function allDigits(text: string, start: number, end: number): boolean {
  for (let at = start; at < end; at += 1) {
    const code = text.charCodeAt(at);
    if (code < DIGIT_0 || code > DIGIT_9) return false;
  }
  return true;
}

// A name of spaces and control characters alone is no name.
function hasVisibleCharacter(text: string, start: number, end: number): boolean {
  for (let at = start; at < end; at += 1) if (text.charCodeAt(at) > SPACE) return true;
  return false;
}

/** Reads the data's text whole; a fault throws `ReferenceTableError` naming the food. */
export function readReferenceTable(text: string): ReferenceTable {
  let at = 0;
  const lineEnd = () => {
    const end = text.indexOf('\n', at);
    return end < 0 ? text.length : end;
  };
  let end = lineEnd();
  if (!text.startsWith('# ')) throw new ReferenceTableError('the data do not say where they come from');
  const source = text.slice(2, end).trim();
  at = end + 1;
  end = lineEnd();
  if (text.slice(at, end) !== REFERENCE_FIELDS.join('\t')) {
    throw new ReferenceTableError('the data are of another layout than this version reads');
  }
  at = end + 1;

  let lines = 0;
  for (let next = text.indexOf('\n', at); next >= 0; next = text.indexOf('\n', next + 1)) lines += 1;
  if (at < text.length && !text.endsWith('\n')) lines += 1;
  if (lines === 0) throw new ReferenceTableError('the data hold no foods');

  const srNumber = new Int32Array(lines);
  const nameStart = new Uint32Array(lines);
  const nameEnd = new Uint32Array(lines);
  const amounts = new Float64Array(lines * AMOUNTS_PER_FOOD);
  const portionStart = new Uint32Array(lines + 1);
  const portionNameStart = new GrowingColumn(new Uint32Array(lines * 2), (size) => new Uint32Array(size));
  const portionNameEnd = new GrowingColumn(new Uint32Array(lines * 2), (size) => new Uint32Array(size));
  const portionGrams = new GrowingColumn(new Float64Array(lines * 2), (size) => new Float64Array(size));

  // No closure or string is made per food or field: they would be the garbage this avoids.
  const fault = (food: number, what: string) => new ReferenceTableError(`food ${food + 1} ${what}`);
  const faultOf = (food: number, lineStart: number, what: string) => fault(food, `(${text.slice(lineStart, lineStart + 5)}) ${what}`);
  for (let food = 0; food < lines; food += 1) {
    end = lineEnd();
    let field = 0;
    let fieldStart = at;
    let namedPortion = false;
    portionStart[food] = portionGrams.length;
    for (let position = at; position <= end; position += 1) {
      if (position < end && text.charCodeAt(position) !== TAB) continue;
      if (field === 0) {
        if (position - fieldStart !== 5 || !allDigits(text, fieldStart, position)) throw fault(food, 'has no five-digit SR number');
        srNumber[food] = decimalAt(text, fieldStart, position);
      } else if (field === 1) {
        if (!hasVisibleCharacter(text, fieldStart, position)) throw faultOf(food, at, 'has no name');
        nameStart[food] = fieldStart;
        nameEnd[food] = position;
      } else if (field < FIXED_FIELDS) {
        const amount = field - 2;
        const absent = position === fieldStart;
        const value = absent ? NaN : decimalAt(text, fieldStart, position);
        if (amount < ALWAYS_GIVEN && Number.isNaN(value)) throw faultOf(food, at, 'has an amount that is not a number');
        if (!absent && Number.isNaN(value)) throw faultOf(food, at, 'has a nutrient that is not a number');
        amounts[food * AMOUNTS_PER_FOOD + amount] = value;
      } else if (!namedPortion) {
        if (position === fieldStart) throw faultOf(food, at, 'has a portion without a name and its grams');
        portionNameStart.push(fieldStart);
        portionNameEnd.push(position);
        namedPortion = true;
      } else {
        const grams = decimalAt(text, fieldStart, position);
        if (!(grams > 0)) throw faultOf(food, at, 'has a portion without a name and its grams');
        portionGrams.push(grams);
        namedPortion = false;
      }
      field += 1;
      fieldStart = position + 1;
    }
    if (field < FIXED_FIELDS) throw fault(food, `is not a line of ${FIXED_FIELDS} fields and its portions`);
    if (namedPortion) throw faultOf(food, at, 'has a portion without a name and its grams');
    at = end + 1;
  }
  portionStart[lines] = portionGrams.length;

  return {
    source,
    size: lines,
    text,
    srNumber,
    nameStart,
    nameEnd,
    amounts,
    portionStart,
    portionNameStart: portionNameStart.done(),
    portionNameEnd: portionNameEnd.done(),
    portionGrams: portionGrams.done(),
  };
}
