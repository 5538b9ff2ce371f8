import { expect, test } from 'vitest';
import {
  DEFAULT_MEALS,
  DEFAULT_TARGETS,
  UNIT_OPTIONS,
  createDefaultMeals,
  newEntryId,
  newFoodId,
  newQuickAddEntryId,
} from './records';

test('default meals are four new meals each time, never the template itself', () => {
  const first = createDefaultMeals();
  const second = createDefaultMeals();
  expect(first).toEqual([
    { name: 'Breakfast', foods: [] },
    { name: 'Lunch', foods: [] },
    { name: 'Dinner', foods: [] },
    { name: 'Snacks', foods: [] },
  ]);
  first[0].foods.push({ id: 'a', name: 'a', quantity: 1, unit: 'g', protein: 0, carbs: 0, fats: 0, calories: 0 });
  expect(second[0].foods).toEqual([]);
  expect(DEFAULT_MEALS[0].foods).toEqual([]);
  first.forEach((meal, index) => {
    expect(meal).not.toBe(DEFAULT_MEALS[index]);
    expect(meal.foods).not.toBe(second[index].foods);
  });
  expect(Object.isFrozen(DEFAULT_MEALS[0].foods)).toBe(true);
});

test('default targets keep 1918 kcal and cannot be changed', () => {
  expect(DEFAULT_TARGETS).toEqual({ protein: 96, carbs: 240, fats: 64, calories: 1918 });
  expect(Object.isFrozen(DEFAULT_TARGETS)).toBe(true);
});

test('units are offered in order with their labels', () => {
  expect(UNIT_OPTIONS.map((unit) => [unit.value, unit.label])).toEqual([
    ['g', 'grams (g)'],
    ['ml', 'milliliters (ml)'],
    ['serving', 'serving'],
    ['piece', 'piece'],
    ['tbsp', 'tbsp'],
  ]);
});

test('a food id is "food-" and the milliseconds; an entry id starts with its food id and "-"', () => {
  expect(newFoodId()).toMatch(/^food-\d{13}$/);
  expect(newFoodId(1700000000000)).not.toBe(newFoodId(1700000000001));
  const entryId = newEntryId(newFoodId(1700000000000), 1700000005000);
  expect(entryId).toBe('food-1700000000000-1700000005000');
  expect(newEntryId('food-1')).toMatch(/^food-1-\d{13}$/);
});

test('a quick add id is "quick-add-" and the time, moved past the ids already taken so that removal parts them', () => {
  expect(newQuickAddEntryId(new Set(), 1700000000000.7)).toBe('quick-add-1700000000000');
  expect(newQuickAddEntryId(new Set(['quick-add-1700000000000', 'quick-add-1700000000001']), 1700000000000)).toBe(
    'quick-add-1700000000002',
  );
  expect(newQuickAddEntryId(new Set(['food-1-1700000000000', 'quick-add-1699999999999']), 1700000000000)).toBe(
    'quick-add-1700000000000',
  );
  expect(newQuickAddEntryId(new Set())).toMatch(/^quick-add-\d{13}$/);
});
