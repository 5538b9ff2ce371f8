/**
 * How a word of a food's name or of a search becomes the form that two words are compared in:
 * folded (case, accents, apostrophes), British spellings and words turned into the American
 * ones the reference names use, and plurals into singulars. Both sides go through the same
 * steps, so a rule only has to bring the two forms of one word together, not be good English.
 */

/** Words of a food's name or a search: runs of letters and digits, folded. */
export function wordsOf(text: string): string[] {
  return splitWords(foldText(text));
}

/** The words of a text already folded. */
export function splitWords(folded: string): string[] {
  return folded.split(/[^a-z0-9]+/).filter((word) => word !== '');
}

// toLowerCase is the locale-independent mapping; the accents go so that "jalapeno" finds
// "Jalapeño", and apostrophes so that "kelloggs" finds "KELLOGG'S".
export function foldText(text: string): string {
  return text
    .toLowerCase()
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/['\u2019]/g, '');
}

/**
 * British spellings and words, by the American word of the reference names that they stand
 * for. A search word may stand for two words of a name ("wholemeal" for "whole wheat").
 */
const BRITISH: ReadonlyArray<readonly [string, readonly string[]]> = [
  ['yoghurt', ['yogurt']],
  ['yoghourt', ['yogurt']],
  ['flavour', ['flavor']],
  ['flavoured', ['flavored']],
  ['colour', ['color']],
  ['coloured', ['colored']],
  ['fibre', ['fiber']],
  ['savoury', ['savory']],
  ['chilli', ['chili']],
  ['chillies', ['chilies']],
  ['aubergine', ['eggplant']],
  ['courgette', ['zucchini']],
  ['prawn', ['shrimp']],
  ['prawns', ['shrimp']],
  ['mince', ['ground']],
  ['minced', ['ground']],
  ['ketchup', ['catsup']],
  ['crisps', ['chips']],
  ['beetroot', ['beets']],
  ['donut', ['doughnut']],
  ['donuts', ['doughnuts']],
  ['wholemeal', ['whole', 'wheat']],
  ['sweetcorn', ['corn', 'sweet']],
];

const AMERICAN = new Map<string, readonly string[]>(BRITISH);

/** The words a folded search word stands for: itself, or the American words for a British one. */
export function americanWords(word: string): readonly string[] {
  return AMERICAN.get(word) ?? [word];
}

const BRITISH_FORMS = new Map<string, string[]>();
for (const [british, american] of BRITISH) {
  if (american.length === 1) BRITISH_FORMS.set(american[0], [...(BRITISH_FORMS.get(american[0]) ?? []), british]);
}

/** The British forms of a folded American word, so that a British word being typed finds it. */
export function britishForms(word: string): readonly string[] {
  return BRITISH_FORMS.get(word) ?? [];
}

/**
 * A word's singular, by its ending: berries → berry, tomatoes → tomato, peaches → peach,
 * eggs → egg. Words ending in "ss", "us" or "is" are left as they are (swiss, hummus, pastis).
 */
export function singular(word: string): string {
  if (word.length <= 3) return word;
  if (word.endsWith('ies')) return `${word.slice(0, -3)}y`;
  if (word.endsWith('oes')) return word.slice(0, -2);
  if (/(ch|sh|ss|x|z)es$/.test(word)) return word.slice(0, -2);
  if (word.endsWith('s') && !/(ss|us|is)$/.test(word)) return word.slice(0, -1);
  return word;
}

/** Whether `a` becomes `b` by at most one insertion, deletion, substitution or swap of neighbours. */
export function withinOneEdit(a: string, b: string): boolean {
  if (a === b) return true;
  const lengthDifference = a.length - b.length;
  if (lengthDifference > 1 || lengthDifference < -1) return false;
  let start = 0;
  while (start < a.length && start < b.length && a[start] === b[start]) start += 1;
  if (lengthDifference === 0) {
    if (a.slice(start + 1) === b.slice(start + 1)) return true;
    return a[start] === b[start + 1] && a[start + 1] === b[start] && a.slice(start + 2) === b.slice(start + 2);
  }
  return lengthDifference > 0 ? a.slice(start + 1) === b.slice(start) : a.slice(start) === b.slice(start + 1);
}

/** Whether some beginning of `word` is within one edit of `typed`: a word being typed, with a typo. */
export function beginsWithinOneEdit(typed: string, word: string): boolean {
  for (let length = typed.length - 1; length <= typed.length + 1; length += 1) {
    if (length <= word.length && withinOneEdit(typed, word.slice(0, length))) return true;
  }
  return false;
}
