import { describe, expect, test } from 'vitest';
import { EVERYDAY_QUERIES } from './everydayQueries';
import { loadReferenceFoods } from './referenceFoods';
import { indexReferenceNames, REFERENCE_RESULT_LIMIT, searchReference } from './referenceSearch';
import { beginsWithinOneEdit, singular, withinOneEdit } from './wordForms';

/** A search over these names (SR numbers by position, in a plain food group; one portion each). */
function searchOver(names: string[], srNumbers: string[] = names.map((_, position) => `11${String(position).padStart(3, '0')}`)) {
  // The names as the data hold them: one text, each name where it stands.
  const ends = names.map((_, food) => names.slice(0, food + 1).join('\n').length);
  const index = indexReferenceNames({
    text: names.join('\n'),
    start: ends.map((end, food) => end - names[food].length),
    end: ends,
    srNumber: (food) => Number(srNumbers[food]),
    portions: () => 1,
  });
  return (query: string) => searchReference(index, query).map((position) => names[position]);
}

describe('which names a search finds', () => {
  const search = searchOver([
    'Egg, whole, raw, fresh',
    'Eggplant, raw',
    'Broccoli, raw',
    'Chicken, broilers or fryers, breast, meat only, raw',
    'Yogurt, plain, whole milk',
    'Tomatoes, red, ripe, raw',
    'Berries, mixed',
    'Catsup',
    'Bread, whole-wheat, commercially prepared',
    'Apples, raw, with skin',
    'Peas, green, raw',
  ]);
  test.each([
    ['a word as it is being typed, as the beginning of a word', 'brocc', ['Broccoli, raw']],
    ['a finished word only whole', 'egg ', ['Egg, whole, raw, fresh']],
    ['a word before the last only whole', 'chick breast', []],
    ['the words in any order', 'breast chicken', ['Chicken, broilers or fryers, breast, meat only, raw']],
    ['every word, not some', 'chicken yogurt', []],
    ['one typo in a word of five letters', 'brocoli', ['Broccoli, raw']],
    ['one typo in the word being typed', 'chiken', ['Chicken, broilers or fryers, breast, meat only, raw']],
    ['two neighbours swapped as one typo', 'appel', ['Apples, raw, with skin']],
    ['no typo in a word under five letters', 'pees', []],
    ['no second typo', 'brokoli', []],
    ['a plural for a singular', 'tomato', ['Tomatoes, red, ripe, raw']],
    ['a singular for a plural', 'berry', ['Berries, mixed']],
    ['a British spelling', 'yoghurt', ['Yogurt, plain, whole milk']],
    ['a British word', 'aubergine', ['Eggplant, raw']],
    ['a British word for two words', 'wholemeal bread', ['Bread, whole-wheat, commercially prepared']],
    ['a British word as it is being typed', 'yoghu', ['Yogurt, plain, whole milk']],
    ['another word for the same', 'ketchup', ['Catsup']],
    ['case and accents alike', 'ÉGG ', ['Egg, whole, raw, fresh']],
    ['nothing for no word', ' , ', []],
  ])('%s: "%s"', (_, query, expected) => {
    expect(search(query)).toEqual(expected);
  });
});

describe('how the found names are ranked', () => {
  test.each([
    ['a word matched in the head before one matched further on', 'egg', ['Egg, whole, raw, fresh', 'Bread, egg', 'Noodles, egg, dry, enriched']],
    ['a head that is the food before one that asks for more', 'egg', ['Egg, whole, raw, fresh', 'Egg substitute, powder']],
    ['a whole word before the beginning of a longer one', 'egg', ['Egg, whole, raw, fresh', 'Eggnog']],
    ['raw before prepared', 'pasta', ['Pasta, fresh-refrigerated, plain, cooked', 'Pasta, homemade, made with egg, prepared from recipe']],
    ['plain before branded', 'soy yogurt', ['Yogurt, soy, plain', 'SILK Plain soy yogurt']],
    ['shorter before longer', 'rice', ['Rice, white, raw', 'Rice, white, long-grain, regular, raw, enriched']],
    ['the food after a kind of food as the head', 'salmon', ['Fish, salmon, pink, raw', 'Sauce, salmon, canned']],
  ])('%s ("%s")', (_, query, inOrder) => {
    // Each pair is listed both ways round, so the order comes from the ranking, not the list.
    for (const names of [inOrder, [...inOrder].reverse()]) {
      expect(searchOver(names)(query)).toEqual(inOrder);
    }
  });

  test('restaurant, fast food and baby food come after the same food of a plain group', () => {
    const names = ['Chicken, fried, restaurant style', 'Chicken, fried, drumstick', 'Chicken, fried, strained'];
    expect(searchOver(names, ['36001', '05001', '03001'])('chicken')[0]).toBe('Chicken, fried, drumstick');
    expect(searchOver(names, ['05001', '21001', '03001'])('chicken')[0]).toBe('Chicken, fried, restaurant style');
  });

  test('equal names keep their order in the list, however the search grows', () => {
    const names = ['Beans, pink, raw', 'Beans, navy, raw', 'Beans, lima, raw'];
    const search = searchOver(names);
    for (const query of ['b', 'be', 'bea', 'bean', 'beans', 'beans ', 'beans raw']) {
      expect(search(query)).toEqual(names);
    }
  });

  test(`at most ${REFERENCE_RESULT_LIMIT} results, the best of all that match`, () => {
    const names = Array.from({ length: 50 }, (_, position) => `Soup, number ${position}, canned`);
    names.push('Soup');
    const found = searchOver(names)('soup');
    expect(found).toHaveLength(REFERENCE_RESULT_LIMIT);
    expect(found[0]).toBe('Soup');
  });
});

describe('the word rules', () => {
  test.each([
    ['eggs', 'egg'],
    ['berries', 'berry'],
    ['tomatoes', 'tomato'],
    ['peaches', 'peach'],
    ['hummus', 'hummus'],
    ['swiss', 'swiss'],
    ['peas', 'pea'],
    ['oats', 'oat'],
  ])('the singular of %s is %s', (plural, expected) => {
    expect(singular(plural)).toBe(expected);
  });

  test.each([
    ['broccoli', 'brocoli', true],
    ['broccoli', 'broccolli', true],
    ['apple', 'appel', true],
    ['apple', 'ample', true],
    ['apple', 'maple', false],
    ['cheddar', 'chedr', false],
  ])('%s and %s are one edit apart: %s', (a, b, expected) => {
    expect(withinOneEdit(a, b)).toBe(expected);
    expect(withinOneEdit(b, a)).toBe(expected);
  });

  test.each([
    ['brocol', 'broccoli', true],
    ['chikc', 'chicken', true],
    ['chikn', 'chicken', false],
  ])('%s is one edit from the beginning of %s: %s', (typed, word, expected) => {
    expect(beginsWithinOneEdit(typed, word)).toBe(expected);
  });
});

describe('everyday searches over all the reference foods', () => {
  test(`every search of the table has an answer in the data, and at least 90% find one among the first three (${EVERYDAY_QUERIES.length} searches)`, async () => {
    const catalogue = await loadReferenceFoods();
    const names = Array.from({ length: catalogue.size }, (_, position) => catalogue.name(position));
    expect(EVERYDAY_QUERIES.filter(({ accepts }) => !names.some((name) => accepts.test(name)))).toEqual([]);
    const missed = EVERYDAY_QUERIES.filter(({ query, accepts }) => !catalogue.search(query).slice(0, 3).some((food) => accepts.test(food.name)));
    const share = 1 - missed.length / EVERYDAY_QUERIES.length;
    expect({ share: share >= 0.9, missed: missed.map(({ query }) => query) }).toMatchObject({ share: true });
  });
});
