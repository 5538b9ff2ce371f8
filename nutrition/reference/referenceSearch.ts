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
const DISH_GROUPS = new Set(['03', '21', '22', '35', '36']);
const DISH_GROUP_WEIGHT = 15;
// Sausages and luncheon meats: processed forms of the meats they are named after.
const PROCESSED_GROUPS = new Set(['07']);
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

/** A brand is written in capitals in the reference names ("KELLOGG'S", "McDONALD'S"). */
const BRAND = /[A-Z]{3,}/;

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

/** What the index needs of a food: its name, its SR number and how many portions it has. */
export interface IndexedName {
  name: string;
  srNumber: string;
  portions: number;
}

const COMMA = 44;
const HYPHEN = 45;
const OPENING = 40;
const CLOSING = 41;
const isWordCharacter = (code: number) => (code >= 97 && code <= 122) || (code >= 48 && code <= 57);

/**
 * Builds the index over `foods`, whose positions the search answers. Each name is read once,
 * character by character: at start-up of the reference foods this loop is most of the time.
 */
export function indexReferenceNames(foods: readonly IndexedName[]): ReferenceIndex {
  // A name's words repeat across the list ("raw", "cooked"): each distinct word is made a term once.
  const termOfWord = new Map<string, number>();
  const termByForm = new Map<string, number>();
  const termForms: string[] = [];
  const termBeginnings: string[][] = [];
  const termOf = (word: string): number => {
    const known = termOfWord.get(word);
    if (known !== undefined) return known;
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
    termOfWord.set(word, term);
    return term;
  };

  const words: number[] = [];
  const places: number[] = [];
  const wordStart = new Int32Array(foods.length + 1);
  const baseWeight = new Float64Array(foods.length);
  const families: string[] = [];
  const familySizes = new Map<string, number>();
  foods.forEach(({ name, srNumber, portions }, food) => {
    wordStart[food] = words.length;
    const folded = foldText(name);
    const firstComma = folded.indexOf(',');
    const headPart = firstComma > 0 && KINDS.has(folded.slice(0, firstComma).trim()) ? 1 : 0;
    let weight = 0;
    let part = 0;
    let depth = 0;
    let familyEnd = folded.length;
    let begun = -1;
    for (let at = 0; at <= folded.length; at += 1) {
      const code = at < folded.length ? folded.charCodeAt(at) : COMMA;
      if (isWordCharacter(code)) {
        if (begun < 0) begun = at;
        continue;
      }
      if (begun >= 0) {
        const word = folded.slice(begun, at);
        const place = depth > 0 ? FAR : part === headPart ? HEAD : Math.min(FAR, Math.abs(part - headPart));
        words.push(termOf(word));
        places.push(place);
        // Whole words only: the "whole" of "whole-wheat" says nothing of plainness.
        if (code !== HYPHEN && (begun === 0 || folded.charCodeAt(begun - 1) !== HYPHEN)) {
          weight += PLAIN_WORDS.get(word) ?? 0;
          if (PREPARED_WORDS.has(word)) weight -= PREPARED_WEIGHT;
        }
        begun = -1;
      }
      if (code === OPENING) depth += 1;
      else if (code === CLOSING) depth = Math.max(0, depth - 1);
      else if (code === COMMA && depth === 0 && at < folded.length) {
        part += 1;
        if (part === 2) familyEnd = at;
      }
    }
    const family = folded.slice(0, familyEnd);
    families.push(family);
    familySizes.set(family, (familySizes.get(family) ?? 0) + 1);

    const group = srNumber.slice(0, 2);
    if (BRAND.test(name)) weight -= BRAND_WEIGHT;
    if (DISH_GROUPS.has(group)) weight -= DISH_GROUP_WEIGHT;
    if (PROCESSED_GROUPS.has(group)) weight -= PROCESSED_GROUP_WEIGHT;
    weight += PORTION_WEIGHT * Math.min(MOST_PORTIONS_COUNTED, portions);
    weight -= LENGTH_WEIGHT * name.length + PART_WEIGHT * (part + 1);
    baseWeight[food] = weight;
  });
  wordStart[foods.length] = words.length;
  families.forEach((family, food) => {
    baseWeight[food] += Math.min(LARGEST_FAMILY_WEIGHT, FAMILY_WEIGHT * Math.log2(familySizes.get(family) ?? 1));
  });

  return {
    termForms,
    termBeginnings,
    words: Int32Array.from(words),
    wordPlace: Uint8Array.from(places),
    wordStart,
    baseWeight,
  };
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
