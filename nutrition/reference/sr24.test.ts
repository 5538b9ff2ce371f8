// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { referenceCatalogueOf, type ReferenceFood } from './referenceFoods';

const text = readFileSync(new URL('./sr24.tsv', import.meta.url), 'utf8');
const catalogue = referenceCatalogueOf(text);
const foods: ReferenceFood[] = Array.from({ length: catalogue.size }, (_, position) => catalogue.food(position));
const bySr = new Map(foods.map((food) => [food.srNumber, food]));

describe('the converted reference data', () => {
  test('hold every food of the release with energy, once each, in the order of their SR numbers', () => {
    expect(catalogue.size).toBe(8857);
    const numbers = foods.map((food) => food.srNumber);
    expect(numbers).toEqual([...new Set(numbers)].sort());
    // The ground beef "calculator" is a placeholder without nutrients.
    expect(bySr.has('23999')).toBe(false);
  });

  test('say where they come from, down to the package version', () => {
    expect(catalogue.source).toMatch(/Standard Reference, Release 24 \(public domain\)/);
    expect(catalogue.source).toMatch(/usda_sr24\.jar of the Debian package cronometer 0\.9\.9\+dfsg1-1$/);
  });

  test('give the egg its amounts per 100 g and its measures as portions', () => {
    expect(bySr.get('01123')).toEqual({
      id: 'usda-01123',
      srNumber: '01123',
      name: 'Egg, whole, raw, fresh',
      protein: 12.56,
      carbs: 0.72,
      fats: 9.51,
      calories: 143,
      fibre: 0,
      sugars: 0.37,
      saturatedFat: 3.126,
      sodiumMg: 142,
      portions: [
        { name: 'cup (4.86 large eggs)', grams: 243 },
        { name: 'extra large', grams: 56 },
        { name: 'jumbo', grams: 63 },
        { name: 'large', grams: 50 },
        { name: 'medium', grams: 44 },
        { name: 'small', grams: 38 },
      ],
    });
  });

  test.each([
    ['a measure of half a breast is a portion of one, in grams for one', '05062', 'breast, bone and skin removed', 236],
    ['a name with quotes reads as written', '09040', 'medium (7" to 7-7/8" long)', 118],
  ])('%s', (_, srNumber, portionName, grams) => {
    expect(bySr.get(srNumber)?.portions).toContainEqual({ name: portionName, grams });
  });

  test('keep a nutrient the release does not give as null, and a logged amount it leaves out as 0', () => {
    expect(bySr.get('46168')).toMatchObject({ name: 'Polydextrose', protein: 0, carbs: 96, fats: 0, calories: 100, sugars: null, sodiumMg: null });
  });

  test('are one food to a line, so that a new conversion shows as a readable diff', () => {
    const lines = text.trimEnd().split('\n');
    expect(lines.filter((line) => /^[0-9]{5}\t/.test(line))).toHaveLength(catalogue.size);
    expect(lines).toHaveLength(catalogue.size + 2);
  });
});
