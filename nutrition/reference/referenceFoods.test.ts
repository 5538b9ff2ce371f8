import { describe, expect, test } from 'vitest';
import { loadReferenceFoods, ReferenceDataError, referenceCatalogueOf, referenceFoodsLoader } from './referenceFoods';

const FIELDS = ['sr', 'name', 'protein', 'carbs', 'fats', 'calories', 'fibre', 'sugars', 'saturatedFat', 'sodiumMg', 'portions'];
const EGG = ['01123', 'Egg, whole, raw, fresh', 12.56, 0.72, 9.51, 143, 0, 0.37, 3.126, 142, [['large', 50]]];
const documentOf = (...foods: unknown[]) => ({ source: 'a test', fields: FIELDS, foods });

describe('reading reference data', () => {
  test('a food of the data is found, with its id and portions', () => {
    const catalogue = referenceCatalogueOf(documentOf(EGG, ['09040', 'Bananas, raw', 1.09, 22.84, 0.33, 89, 2.6, 12.23, 0.112, 1, []]));
    expect(catalogue.size).toBe(2);
    expect(catalogue.search('egg')).toEqual([
      expect.objectContaining({ id: 'usda-01123', name: 'Egg, whole, raw, fresh', portions: [{ name: 'large', grams: 50 }] }),
    ]);
  });

  test.each([
    ['not an object', null, /the data are not an object/],
    ['another layout', { ...documentOf(EGG), fields: FIELDS.slice(1) }, /another layout/],
    ['no foods', documentOf(), /hold no foods/],
    ['a short row', documentOf(EGG.slice(0, 10)), /food 1 is not a list of 11 fields/],
    ['an SR number of four digits', documentOf(['1123', ...EGG.slice(1)]), /food 1 has no five-digit SR number/],
    ['an amount as text', documentOf([...EGG.slice(0, 2), '12.56', ...EGG.slice(3)]), /food 1 \(01123\) has an amount/],
    ['a negative calorie count', documentOf([...EGG.slice(0, 5), -1, ...EGG.slice(6)]), /has an amount/],
    ['a portion of no grams', documentOf([...EGG.slice(0, 10), [['large', 0]]]), /has a portion/],
  ])('data with %s are refused with a line that says why', (_, document, reason) => {
    expect(() => referenceCatalogueOf(document)).toThrow(ReferenceDataError);
    expect(() => referenceCatalogueOf(document)).toThrow(reason);
  });
});

describe('loading reference data', () => {
  test('loads once, and only when first asked', async () => {
    let loads = 0;
    const load = referenceFoodsLoader(async () => {
      loads += 1;
      return documentOf(EGG);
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
      return documentOf(EGG);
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
