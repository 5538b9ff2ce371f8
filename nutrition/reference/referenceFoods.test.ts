import { describe, expect, test } from 'vitest';
import { referenceTextOf, type ReferenceRow } from '../../testing/referenceData';
import { loadReferenceFoods, ReferenceDataError, referenceCatalogueOf, referenceFoodsLoader } from './referenceFoods';

const EGG: ReferenceRow = ['01123', 'Egg, whole, raw, fresh', 12.56, 0.72, 9.51, 143, 0, 0.37, 3.126, 142, [['large', 50]]];
const EGG_LINE = referenceTextOf([EGG]).split('\n')[2];
const withLine = (line: string) => referenceTextOf([line]);

describe('reading reference data', () => {
  test('a food of the data is found whole: its id, amounts, absent nutrients and portions', () => {
    const catalogue = referenceCatalogueOf(
      referenceTextOf([EGG, ['09040', 'Bananas, raw', 1.09, 22.84, 0.33, 89, 2.6, null, 0.112, 1, [['medium (7" to 7-7/8" long)', 118], ['cup', 150]]]]),
    );
    expect(catalogue.size).toBe(2);
    expect(catalogue.search('egg')).toEqual([
      expect.objectContaining({ id: 'usda-01123', name: 'Egg, whole, raw, fresh', portions: [{ name: 'large', grams: 50 }] }),
    ]);
    expect(catalogue.byId('usda-09040')).toEqual({
      id: 'usda-09040',
      srNumber: '09040',
      name: 'Bananas, raw',
      protein: 1.09,
      carbs: 22.84,
      fats: 0.33,
      calories: 89,
      fibre: 2.6,
      sugars: null,
      saturatedFat: 0.112,
      sodiumMg: 1,
      portions: [
        { name: 'medium (7" to 7-7/8" long)', grams: 118 },
        { name: 'cup', grams: 150 },
      ],
    });
    expect(catalogue.name(1)).toBe('Bananas, raw');
    expect(catalogue.byId('usda-99999')).toBeUndefined();
    expect(catalogue.byId('food-01123')).toBeUndefined();
  });

  test('figures read as the engine reads their decimals', () => {
    const figures = ['0.1', '0.3', '12.56', '51.368', '0.004', '717', '100000000000000000'];
    const rows: ReferenceRow[] = figures.map((figure, position) => [`0100${position}`, `Food ${position}`, figure, 0, 0, 0, null, null, null, null, []]);
    const catalogue = referenceCatalogueOf(referenceTextOf(rows));
    expect(figures.map((_, position) => catalogue.food(position).protein)).toEqual(figures.map(Number));
  });

  test.each([
    ['no source', EGG_LINE, (text: string) => text.replace(/^# a test\n/, ''), /do not say where they come from/],
    ['another layout', EGG_LINE, (text: string) => text.replace('\tportions', ''), /another layout/],
    ['no foods', null, (text: string) => text, /hold no foods/],
    ['a short line', EGG_LINE.split('\t').slice(0, 9).join('\t'), null, /food 1 is not a line of 10 fields/],
    ['an SR number of four digits', EGG_LINE.replace('01123', '1123'), null, /food 1 has no five-digit SR number/],
    ['an SR number with a point', EGG_LINE.replace('01123', '0.123'), null, /food 1 has no five-digit SR number/],
    ['no name', EGG_LINE.replace('Egg, whole, raw, fresh', ' '), null, /food 1 \(01123\) has no name/],
    ['an amount as a word', EGG_LINE.replace('12.56', 'twelve'), null, /food 1 \(01123\) has an amount that is not a number/],
    ['an amount left out', EGG_LINE.replace('12.56', ''), null, /has an amount that is not a number/],
    ['a negative calorie count', EGG_LINE.replace('\t143\t', '\t-143\t'), null, /has an amount that is not a number/],
    ['a figure with an exponent', EGG_LINE.replace('12.56', '1.256e1'), null, /has an amount that is not a number/],
    ['a point without decimals', EGG_LINE.replace('12.56', '12.'), null, /has an amount that is not a number/],
    ['a nutrient as a word', EGG_LINE.replace('3.126', 'some'), null, /has a nutrient that is not a number/],
    ['a portion of no grams', EGG_LINE.replace('large\t50', 'large\t0'), null, /has a portion without a name and its grams/],
    ['a portion without grams', EGG_LINE.replace('\t50', ''), null, /has a portion without a name and its grams/],
    ['a portion without a name', EGG_LINE.replace('large', ''), null, /has a portion without a name and its grams/],
  ])('data with %s are refused with a line that says why', (_, line, edit, reason) => {
    const text = (edit ?? ((same: string) => same))(line === null ? referenceTextOf([]) : withLine(line));
    expect(() => referenceCatalogueOf(text)).toThrow(ReferenceDataError);
    expect(() => referenceCatalogueOf(text)).toThrow(reason);
  });

  test('a fault is said of the food where it stands', () => {
    const text = referenceTextOf([EGG, EGG_LINE.replace('01123', '01124'), EGG_LINE.replace('01123', '01125').replace('9.51', '9,51')]);
    expect(() => referenceCatalogueOf(text)).toThrow(/^The reference foods could not be loaded: food 3 \(01125\) has an amount that is not a number$/);
  });
});

describe('loading reference data', () => {
  test('loads once, and only when first asked', async () => {
    let loads = 0;
    const load = referenceFoodsLoader(async () => {
      loads += 1;
      return referenceTextOf([EGG]);
    });
    expect(loads).toBe(0);
    const [first, second] = await Promise.all([load(), load()]);
    expect(first).toBe(second);
    expect(await load()).toBe(first);
    expect(loads).toBe(1);
  });

  test('a failed load is one line for the dialog, and the next call tries again', async () => {
    let fail = true;
    const load = referenceFoodsLoader(async () => {
      if (fail) throw new TypeError('Importing a module script failed.\n  at the data chunk');
      return referenceTextOf([EGG]);
    });
    await expect(load()).rejects.toThrow(ReferenceDataError);
    await expect(load()).rejects.toThrow(/^The reference foods could not be loaded: Importing a module script failed\. at the data chunk$/);
    fail = false;
    expect((await load()).size).toBe(1);
  });

  test('the data compiled in with the page load and find the egg', async () => {
    const catalogue = await loadReferenceFoods();
    expect(catalogue.search('egg')[0]).toMatchObject({ id: 'usda-01123', calories: 143 });
  });
});
