import { describe, expect, test } from 'vitest';
import { makeMealEntry } from '../numberRules';
import { referenceCatalogueOf } from './referenceFoods';
import { isReferenceFoodId, ownCopyOfReferenceFood, referenceFoodRecord } from './referenceRecords';

const FIELDS = ['sr', 'name', 'protein', 'carbs', 'fats', 'calories', 'fibre', 'sugars', 'saturatedFat', 'sodiumMg', 'portions'];
const catalogue = referenceCatalogueOf({
  source: 'a test',
  fields: FIELDS,
  foods: [
    ['01123', 'Egg, whole, raw, fresh', 12.56, 0.72, 9.51, 143, 0, 0.37, 3.126, 142, [['large', 50]]],
    ['14429', 'Beverages, carbonated, low calorie, cola', 0.1, 0.29, 0, 0, 0, 0, 0, 4, [['fl oz', 29.6]]],
  ],
});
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
