import { describe, expect, test } from 'vitest';
import { makeMealEntry } from '../numberRules';
import { referenceCatalogueOfRows } from '../../testing/referenceData';
import { isReferenceFoodId, ownCopyOfReferenceFood, referenceFoodRecord } from './referenceRecords';

const catalogue = referenceCatalogueOfRows(
  ['01123', 'Egg, whole, raw, fresh', 12.56, 0.72, 9.51, 143, 0, 0.37, 3.126, 142, [['large', 50], ['medium', 44]]],
  // Measures as the reference gives some: a name twice, grams of more than two decimals, a crumb.
  ['11529', 'Tomatoes, red, ripe, raw', 0.88, 3.89, 0.2, 18, 1.2, 2.63, 0.028, 5, [['cup', 180], ['Cup', 149], ['slice', 20.125], ['pinch', 0.004]]],
  ['14429', 'Beverages, carbonated, low calorie, cola', 0.1, 0.29, 0, 0, 0, 0, 0, 4, [['fl oz', 29.6]]],
);
const egg = catalogue.byId('usda-01123')!;
const NOW = Date.UTC(2026, 2, 14, 8, 30);

describe('a reference food as a food of the page', () => {
  test('is chosen and logged by its own id, per 100 g, so an entry says which reference food it was', () => {
    const record = referenceFoodRecord(egg);
    expect(record).toEqual({
      id: 'usda-01123',
      name: 'Egg, whole, raw, fresh',
      unit: 'g',
      macroPer: 100,
      protein: 12.56,
      carbs: 0.72,
      fats: 9.51,
      calories: 143,
      portions: [
        { name: 'large', quantity: 50 },
        { name: 'medium', quantity: 44 },
      ],
    });
    // Two large eggs: 2 × 50 g.
    expect(makeMealEntry(record, 2 * egg.portions[0].grams, NOW)).toEqual({
      id: `usda-01123-${NOW}`,
      name: 'Egg, whole, raw, fresh',
      quantity: 100,
      unit: 'g',
      protein: 12.56,
      carbs: 0.72,
      fats: 9.51,
      calories: 143,
    });
  });

  test('keeps calories the reference measured as 0, rather than estimating them', () => {
    expect(referenceFoodRecord(catalogue.byId('usda-14429')!)).toMatchObject({ calories: 0, carbs: 0.29 });
  });

  test('offers the measures a food of the page can have: the first of a name, grams to two decimals, none of 0', () => {
    expect(referenceFoodRecord(catalogue.byId('usda-11529')!).portions).toEqual([
      { name: 'cup', quantity: 180 },
      { name: 'slice', quantity: 20.13 },
    ]);
  });

  test('added to my foods, is a food of the database with a new id and the same amounts', () => {
    expect(ownCopyOfReferenceFood(egg, NOW)).toEqual({ ...referenceFoodRecord(egg), id: `food-${NOW}` });
  });

  test.each([
    ['usda-01123', true],
    ['usda-1123', false],
    ['usda-01123-1710405000000', false],
    ['food-1710405000000', false],
  ])('%s is a reference food id: %s', (id, expected) => {
    expect(isReferenceFoodId(id)).toBe(expected);
  });

  test('an id the data do not hold finds no food', () => {
    expect(catalogue.byId('usda-99999')).toBeUndefined();
    expect(catalogue.byId('01123')).toBeUndefined();
  });
});
