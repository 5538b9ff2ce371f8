import { expect, test } from 'vitest';
import { copiesToLogAgain, foodIdOf, todaysMealIndexFor } from './logAgain';
import type { MealEntry } from './records';
import { burritoQuickAdd } from '../testing/sampleFoods';

const oats: MealEntry = { id: 'food-1700000000000-1710400000000', name: 'Oats', quantity: 50, unit: 'g', protein: 6.5, carbs: 33, fats: 3.5, calories: 190 };

test('copies are new entries of the same food and amounts, added now, one millisecond apart', () => {
  const now = 1_773_500_000_000;
  const copies = copiesToLogAgain([oats, { ...oats, quantity: 100, calories: 380 }], now);
  expect(copies).toEqual([
    { ...oats, id: `food-1700000000000-${now}` },
    { ...oats, id: `food-1700000000000-${now + 1}`, quantity: 100, calories: 380 },
  ]);
  // Only the entry's own fields: whatever else the stored entry held stays with the past day.
  const stored = { ...oats, note: 'from a sync tool' } as MealEntry;
  expect(Object.keys(copiesToLogAgain([stored], now)[0])).toEqual(Object.keys(oats));
});

test('an entry counted in a portion is logged again in that portion, without the portion\'s stored extras', () => {
  const slices = { ...oats, portion: { name: 'slice', count: 2, note: 'newer' } } as MealEntry;
  expect(copiesToLogAgain([slices], 5)[0]).toEqual({ ...oats, id: 'food-1700000000000-5', portion: { name: 'slice', count: 2 } });
});

test('a quick add logged again is a quick add of the same serving, added now', () => {
  const burrito: MealEntry = { id: 'quick-add-1710400000000', ...burritoQuickAdd };
  const now = 1_773_500_000_000;
  expect(copiesToLogAgain([burrito], now)).toEqual([{ ...burrito, id: `quick-add-${now}` }]);
});

test.each([
  ['food-1700000000000-1710400000000', 'food-1700000000000'],
  ['food-1700000000000', 'food'],
  ['unidentified-entry', 'unidentified-entry'],
])('the food id in %s is %s', (entryId, foodId) => {
  expect(foodIdOf(entryId)).toBe(foodId);
});

test.each([
  ['Breakfast', 0],
  ['Lunch', 1],
  ['Dinner', 2],
  ['Snacks', 3],
  ['Late Breakfast and Lunch', 0],
  ['breakfast', 3],
  ['Supper', 3],
])('entries of a past meal named %s go to today\'s meal %i', (name, index) => {
  expect(todaysMealIndexFor(name)).toBe(index);
});
