import { describe, expect, test } from 'vitest';
import { recentFoods, type DayOfMeals } from './recentFoods';
import type { Food, Meal, MealEntry } from './records';
import { numberedFoods } from '../testing/sampleFoods';

const database = numberedFoods(12);
const [a, b, c, d] = database;

const entry = (id: string): MealEntry => ({ id, name: 'x', quantity: 1, unit: 'g', protein: 0, carbs: 0, fats: 0, calories: 0 });
/** An entry of `logged` added at second `at` of the test's day. */
const logged = (of: Food, at: number) => entry(`${of.id}-${1700000100000 + at * 1000}`);
const day = (...meals: MealEntry[][]): Meal[] =>
  ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name, index) => ({ name, foods: meals[index] ?? [] }));
const past = (...meals: MealEntry[][]): DayOfMeals => ({ meals: day(...meals) });

const names = (foods: Food[]) => foods.map((found) => found.name);

describe('the foods logged lately', () => {
  test.each<[string, Meal[], DayOfMeals[], string[]]>([
    ['nothing logged today and no history', day(), [], []],
    ['four empty past days', day(), [past(), past()], []],
    ['newest first, whatever the meal', day([logged(a, 1)], [logged(b, 3)], [], [logged(c, 2)]), [], ['Food 2', 'Food 3', 'Food 1']],
    ['a food logged twice once, at its latest', day([logged(a, 1), logged(b, 2)], [logged(a, 3)]), [], ['Food 1', 'Food 2']],
    ['today and the past days together', day([logged(a, 5)]), [past([logged(b, 3)]), past([logged(c, 4), logged(a, 1)])],
      ['Food 1', 'Food 3', 'Food 2']],
    ['a past entry newer than one today', day([logged(a, 1)]), [past([], [logged(b, 9)])], ['Food 2', 'Food 1']],
    ['one millisecond: today before the past, then in order', day([logged(b, 1), logged(a, 1)]), [past([logged(c, 1)])],
      ['Food 2', 'Food 1', 'Food 3']],
  ])('%s', (_case, todayMeals, pastDays, expected) => {
    expect(names(recentFoods(database, todayMeals, pastDays))).toEqual(expected);
  });

  test('offers at most eight, the newest', () => {
    const today = day(database.map((each, index) => logged(each, index)));
    expect(names(recentFoods(database, today, []))).toEqual(
      ['Food 12', 'Food 11', 'Food 10', 'Food 9', 'Food 8', 'Food 7', 'Food 6', 'Food 5'],
    );
  });

  test('passes over a deleted food and offers the next in its place', () => {
    const nine = database.slice(0, 9);
    const today = day(nine.map((each, index) => logged(each, index)));
    const withoutNewest = nine.slice(0, 8);
    expect(names(recentFoods(withoutNewest, today, []))).toEqual(names(withoutNewest).reverse());
  });

  test.each([
    ['a quick add', 'quick-add-1700000200000'],
    ['an id without a time', c.id],
    ['an id that is only a time', '-1700000200000'],
    ['an id given for the run', 'unidentified-entry-1'],
    ['a food id with a time but no food', 'food-99-1700000200000'],
  ])('offers nothing for %s', (_case, id) => {
    expect(names(recentFoods(database, day([entry(id), logged(a, 1)]), []))).toEqual(['Food 1']);
  });

  test('the food is the id before the last "-", so a food id may hold dashes', () => {
    const dashed = { ...d, id: 'food-from-elsewhere-7' };
    expect(recentFoods([dashed], day([entry('food-from-elsewhere-7-1700000200000')]), [])).toEqual([dashed]);
  });

  test('two foods of one id: the first, as the dialog chooses it', () => {
    const twin = { ...a, name: 'Twin' };
    expect(recentFoods([a, twin], day([logged(a, 1)]), [])).toEqual([a]);
  });
});
