/**
 * The ranked search over the reference foods' names. A food is found when every word of the
 * search matches a word of its name, in any order: a finished word whole (singular or plural,
 * British or American, or with one typo when it has five letters or more), the word still being
 * typed as the beginning of a name's word (with one typo from five letters on). The found
 * foods are ranked so that the plain everyday form comes first:
 *
 * - a search word matched in the name's head (before its first comma, or after it where the
 *   first part only says what kind of food follows, as "Fish") weighs most, a whole word more
 *   than the beginning of one, and a head with words the search did not ask for weighs less
 *   ("Egg substitute" is not an egg);
 * - raw, plain and whole forms come before prepared dishes, processed meats, branded,
 *   restaurant, fast and baby foods (told by their words, capitals and SR food group);
 * - the everyday kind of a food, which the reference gives in many forms and household
 *   measures, before rarer kinds;
 * - shorter names before longer ones, and on a tie the order of the list, so that results keep
 *   their places while a word is typed.
 *
 * The index is built once; a search then scans the distinct words (some thousands) once per
 * search word and the foods' word lists once, which stays far below a frame.
 */
import { FoldedSpans, foldedCode, foldedSpansEqual } from './foldedSpans';
import { GrowingColumn } from './growingColumn';
import {
  americanWords,
  beginsWithinOneEdit,
  britishForms,
  foldText,
  singular,
  withinOneEdit,
  wordsOf,
} from './wordForms';

/** The most reference results a search answers. */
export const REFERENCE_RESULT_LIMIT = 20;

// Where in a name a word stands: in the head, in one of the parts after it, or in parentheses.
const HEAD = 0;
const FAR = 4;

// How a search word matched a name's word: its quality, and its weight by where it stands.
const NO_MATCH = 0;
const TYPO = 1;
const BEGINNING = 2;
const WHOLE = 3;
const QUALITY_WEIGHT = [0, 4, 5, 12];
// By place: the head, the first, second and third part after it, and any later part.
const PLACE_WEIGHT = [20, 10, 7, 5, 4];
const UNASKED_HEAD_WORD = 10;

/**
 * First parts of names that say what kind of food follows rather than which: in
 * "Fish, salmon, pink, raw" the food is the salmon, so the second part is the head.
 */
const KINDS = new Set([
  'fish',
  'nuts',
  'seeds',
  'crustaceans',
  'mollusks',
  'snacks',
  'spices',
  'cereals',
  'beverages',
  'alcoholic beverage',
  'candies',
  'game meat',
  'oil',
  'salad dressing',
]);

// Forms that are the food itself, as it is bought.
const PLAIN_WORDS = new Map([
  ['raw', 5],
  ['plain', 3],
  ['whole', 3],
  ['fresh', 2],
]);
// Words of dishes made of the food, and of foods that stand in for it.
const PREPARED_WORDS = new Set([
  'prepared',
  'recipe',
  'restaurant',
  'entree',
  'babyfood',
  'imitation',
  'substitute',
  'meatless',
  'mix',
  'sandwich',
  'breaded',
  'battered',
  'dessert',
  'filling',
  'flavored',
]);
const PREPARED_WEIGHT = 6;
const BRAND_WEIGHT = 12;
// SR numbers begin with their food group: baby foods, fast foods, meals and entrees,
// traditional foods of American Indians and Alaska Natives, restaurant foods.
const DISH_GROUPS = new Set([3, 21, 22, 35, 36]);
const DISH_GROUP_WEIGHT = 15;
// Sausages and luncheon meats: processed forms of the meats they are named after.
const PROCESSED_GROUPS = new Set([7]);
const PROCESSED_GROUP_WEIGHT = 8;
// A food that people eat often has many household measures ("cup", "slice", "large"); a rare
// form has one or none.
const PORTION_WEIGHT = 1;
const MOST_PORTIONS_COUNTED = 5;
// The everyday kind of a food is the one the reference describes in many forms (raw, cooked,
// canned, …): "Tomatoes, red, ripe" has a dozen, "Tomatoes, green" one.
const FAMILY_WEIGHT = 1.5;
const LARGEST_FAMILY_WEIGHT = 6;
const LENGTH_WEIGHT = 0.15;
const PART_WEIGHT = 1;

export interface ReferenceIndex {
  /** Each distinct name word's compared form, and the forms a word being typed may begin. */
  readonly termForms: readonly string[];
  readonly termBeginnings: ReadonlyArray<readonly string[]>;
  /** Every food's words, as term numbers, from `wordStart[food]` to `wordStart[food + 1]`. */
  readonly words: Int32Array;
  readonly wordPlace: Uint8Array;
  readonly wordStart: Int32Array;
  /** What a food's name weighs before any search: its plainness, brand, group and length. */
  readonly baseWeight: Float64Array;
}

/**
 * What the index needs of the foods: their names, each from `start[food]` to `end[food]` of
 * `text` (so that the index makes no string of its own for a name), each food's SR number,
 * whose first two digits are its food group, and how many portions it has.
 */
export interface IndexedNames {
  readonly text: string;
  readonly start: ArrayLike<number>;
  readonly end: ArrayLike<number>;
  srNumber(food: number): number;
  portions(food: number): number;
}

const COMMA = 44;
const HYPHEN = 45;
const OPENING = 40;
const CLOSING = 41;
const UPPER_A = 65;
const UPPER_Z = 90;
const LAST_ASCII = 127;
const BRAND_LETTERS = 3;
const SR_GROUP_DIVISOR = 1000;
const isWordCharacter = (code: number) => (code >= 97 && code <= 122) || (code >= 48 && code <= 57);
const isAsciiSpace = (code: number) => code === 32 || (code >= 9 && code <= 13);

function isAscii(text: string, start: number, end: number): boolean {
  for (let at = start; at < end; at += 1) if (text.charCodeAt(at) > LAST_ASCII) return false;
  return true;
}

/** Whether a name is written with a brand's capitals ("KELLOGG'S", "McDONALD'S"): three in a row. */
function hasBrand(text: string, start: number, end: number): boolean {
  let run = 0;
  for (let at = start; at < end; at += 1) {
    const code = text.charCodeAt(at);
    run = code >= UPPER_A && code <= UPPER_Z ? run + 1 : 0;
    if (run >= BRAND_LETTERS) return true;
  }
  return false;
}

/**
 * Whether the name's first part, from `start` to its first comma, folded and trimmed, only
 * says what kind of food follows. `folded` says that the text is folded already (a name that
 * is not plain ASCII, folded whole); otherwise it is folded here as it is read.
 */
function headIsKind(text: string, start: number, comma: number, folded: boolean): boolean {
  if (folded) return comma > start && KINDS.has(text.slice(start, comma).trim());
  let first = start;
  let last = comma;
  const dropped = (code: number) => isAsciiSpace(code) || foldedCode(code) < 0;
  while (first < last && dropped(text.charCodeAt(first))) first += 1;
  while (last > first && dropped(text.charCodeAt(last - 1))) last -= 1;
  if (first === last) return false;
  for (const kind of KINDS) if (foldedSpansEqual(text, first, last, kind, 0, kind.length)) return true;
  return false;
}

/**
 * Builds the index over `foods`, whose positions the search answers. Each name is read once,
 * character by character, where it stands in the text, and folded as it is read (foldText's
 * folding, which for ASCII is lowercase without apostrophes; a name of other characters is
 * folded whole first): at start-up of the reference foods this loop is most of the time, and
 * it makes strings only for the distinct words.
 */
export function indexReferenceNames(foods: IndexedNames): ReferenceIndex {
  const size = foods.start.length;
  // A name's words repeat across the list ("raw", "cooked"): each distinct word is made a term once.
  const termByForm = new Map<string, number>();
  const termForms: string[] = [];
  const termBeginnings: string[][] = [];
  const termOf = (word: string): number => {
    const american = americanWords(word);
    const form = singular(american.length === 1 ? american[0] : word);
    let term = termByForm.get(form);
    if (term === undefined) {
      term = termForms.length;
      termByForm.set(form, term);
      termForms.push(form);
      termBeginnings.push([form, ...britishForms(form)]);
    }
    const beginnings = termBeginnings[term];
    for (const beginning of [word, ...britishForms(word)]) {
      if (!beginnings.includes(beginning)) beginnings.push(beginning);
    }
    return term;
  };
  // By distinct word: its term, and what it says of plainness.
  const distinctWords = new FoldedSpans();
  const termOfWord: number[] = [];
  const plainOfWord: number[] = [];
  const preparedWord: boolean[] = [];

  const words = new GrowingColumn(new Int32Array(size * 8), (length) => new Int32Array(length));
  const places = new GrowingColumn(new Uint8Array(size * 8), (length) => new Uint8Array(length));
  const wordStart = new Int32Array(size + 1);
  const baseWeight = new Float64Array(size);
  const distinctFamilies = new FoldedSpans();
  const familySizes: number[] = [];
  const familyOf = new Int32Array(size);
  for (let food = 0; food < size; food += 1) {
    wordStart[food] = words.length;
    const nameStart = foods.start[food];
    const nameEnd = foods.end[food];
    const ascii = isAscii(foods.text, nameStart, nameEnd);
    const text = ascii ? foods.text : foldText(foods.text.slice(nameStart, nameEnd));
    const start = ascii ? nameStart : 0;
    const end = ascii ? nameEnd : text.length;
    const firstComma = text.indexOf(',', start);
    const headPart = firstComma >= 0 && firstComma < end && headIsKind(text, start, firstComma, !ascii) ? 1 : 0;
    let weight = 0;
    let part = 0;
    let depth = 0;
    let familyEnd = end;
    let begun = -1;
    let beforeWord = -1;
    let previous = -1;
    for (let at = start; at <= end; at += 1) {
      const code = at < end ? foldedCode(text.charCodeAt(at)) : COMMA;
      // A dropped character (an apostrophe) joins the word around it, as folding the name would.
      if (code < 0) continue;
      if (isWordCharacter(code)) {
        if (begun < 0) {
          begun = at;
          beforeWord = previous;
        }
        previous = code;
        continue;
      }
      if (begun >= 0) {
        const place = depth > 0 ? FAR : part === headPart ? HEAD : Math.min(FAR, Math.abs(part - headPart));
        const known = distinctWords.size;
        const word = distinctWords.numberOf(text, begun, at);
        if (word === known) {
          const folded = distinctWords.folded(word);
          termOfWord.push(termOf(folded));
          plainOfWord.push(PLAIN_WORDS.get(folded) ?? 0);
          preparedWord.push(PREPARED_WORDS.has(folded));
        }
        words.push(termOfWord[word]);
        places.push(place);
        // Whole words only: the "whole" of "whole-wheat" says nothing of plainness.
        if (code !== HYPHEN && beforeWord !== HYPHEN) {
          weight += plainOfWord[word];
          if (preparedWord[word]) weight -= PREPARED_WEIGHT;
        }
        begun = -1;
      }
      if (code === OPENING) depth += 1;
      else if (code === CLOSING) depth = Math.max(0, depth - 1);
      else if (code === COMMA && depth === 0 && at < end) {
        part += 1;
        if (part === 2) familyEnd = at;
      }
      previous = code;
    }
    const knownFamilies = distinctFamilies.size;
    const family = distinctFamilies.numberOf(text, start, familyEnd);
    if (family === knownFamilies) familySizes.push(0);
    familySizes[family] += 1;
    familyOf[food] = family;

    const group = Math.floor(foods.srNumber(food) / SR_GROUP_DIVISOR);
    if (hasBrand(foods.text, nameStart, nameEnd)) weight -= BRAND_WEIGHT;
    if (DISH_GROUPS.has(group)) weight -= DISH_GROUP_WEIGHT;
    if (PROCESSED_GROUPS.has(group)) weight -= PROCESSED_GROUP_WEIGHT;
    weight += PORTION_WEIGHT * Math.min(MOST_PORTIONS_COUNTED, foods.portions(food));
    weight -= LENGTH_WEIGHT * (nameEnd - nameStart) + PART_WEIGHT * (part + 1);
    baseWeight[food] = weight;
  }
  wordStart[size] = words.length;
  for (let food = 0; food < size; food += 1) {
    baseWeight[food] += Math.min(LARGEST_FAMILY_WEIGHT, FAMILY_WEIGHT * Math.log2(familySizes[familyOf[food]]));
  }

  return { termForms, termBeginnings, words: words.done(), wordPlace: places.done(), wordStart, baseWeight };
}

interface SearchWord {
  text: string;
  /** Whether the word may still grow: the last one, with no space typed after it. */
  beingTyped: boolean;
}

/** The search's words, British words put in American; a space after the last ends it. */
function searchWordsOf(query: string): SearchWord[] {
  const typed = wordsOf(query);
  const lastGrows = typed.length > 0 && !/[^\p{L}\p{N}'\u2019]$/u.test(query);
  return typed.flatMap((word, position) => {
    const american = americanWords(word);
    const beingTyped = lastGrows && position === typed.length - 1 && american.length === 1;
    return american.map((text) => ({ text, beingTyped }));
  });
}

/** How well `word` matches each term of the index, by term number. */
function matchesOf(index: ReferenceIndex, word: SearchWord): Uint8Array {
  const quality = new Uint8Array(index.termForms.length);
  const form = singular(word.text);
  const typosAllowed = word.text.length >= 5;
  index.termForms.forEach((termForm, term) => {
    if (termForm === form) {
      quality[term] = WHOLE;
      return;
    }
    const beginnings = index.termBeginnings[term];
    if (word.beingTyped && beginnings.some((beginning) => beginning.startsWith(word.text))) {
      quality[term] = BEGINNING;
      return;
    }
    if (!typosAllowed) return;
    const typo = word.beingTyped
      ? beginnings.some((beginning) => beginsWithinOneEdit(word.text, beginning))
      : withinOneEdit(form, termForm) || beginnings.some((beginning) => withinOneEdit(word.text, beginning));
    if (typo) quality[term] = TYPO;
  });
  return quality;
}

/**
 * The positions of the best-matching foods for `query`, best first, at most `limit`. A search
 * without a word finds nothing.
 */
export function searchReference(index: ReferenceIndex, query: string, limit = REFERENCE_RESULT_LIMIT): number[] {
  const searchWords = searchWordsOf(query);
  if (searchWords.length === 0 || limit <= 0) return [];
  const qualities = searchWords.map((word) => matchesOf(index, word));

  const best: Array<{ food: number; weight: number }> = [];
  const foods = index.wordStart.length - 1;
  const headMatched = new Uint8Array(256);
  for (let food = 0; food < foods; food += 1) {
    const start = index.wordStart[food];
    const end = Math.min(index.wordStart[food + 1], start + headMatched.length);
    let weight = index.baseWeight[food];
    let found = true;
    headMatched.fill(0, 0, end - start);
    for (const quality of qualities) {
      let wordWeight = 0;
      for (let at = start; at < end; at += 1) {
        const matched = quality[index.words[at]];
        if (matched === NO_MATCH) continue;
        const place = index.wordPlace[at];
        if (place === HEAD) headMatched[at - start] = 1;
        wordWeight = Math.max(wordWeight, QUALITY_WEIGHT[matched] + PLACE_WEIGHT[place]);
      }
      if (wordWeight === 0) {
        found = false;
        break;
      }
      weight += wordWeight;
    }
    if (!found) continue;
    for (let at = start; at < end; at += 1) {
      if (index.wordPlace[at] === HEAD && headMatched[at - start] === 0) weight -= UNASKED_HEAD_WORD;
    }
    if (best.length === limit && weight <= best[best.length - 1].weight) continue;
    let at = best.length;
    while (at > 0 && best[at - 1].weight < weight) at -= 1;
    best.splice(at, 0, { food, weight });
    if (best.length > limit) best.pop();
  }
  return best.map((entry) => entry.food);
}
