import { describe, expect, test } from 'vitest';
import type { Meal, MealEntry } from '../nutrition/records';
import { referenceCatalogueOfRows } from '../testing/referenceData';
import { numberedFoods } from '../testing/sampleFoods';
import { recentSoFar, type DiaryMonths } from './useRecentFoods';

const foods = numberedFoods(10);

const entry = (food: number, at: number): MealEntry =>
  ({ id: `food-${food}-${1700000000000 + at}`, name: '', quantity: 1, unit: 'g', protein: 0, carbs: 0, fats: 0, calories: 0 });
/** A day whose Breakfast holds entries of the foods numbered, added in that order. */
const dayOf = (...numbers: number[]): Meal[] => [{ name: 'Breakfast', foods: numbers.map((food, index) => entry(food, index)) }];
const month = (...numbers: number[]) => [{ record: { meals: dayOf(...numbers) } }];

function diary(months: string[] | null, read: Record<string, number[]> = {}, unreadable: string[] = []): DiaryMonths {
  return {
    months,
    days: new Map(Object.entries(read).map(([name, numbers]) => [name, month(...numbers)])),
    unreadable: new Set(unreadable),
  };
}

describe('the recent foods while the diary is read', () => {
  test.each<[string, Meal[], DiaryMonths, number, ReturnType<typeof recentSoFar>['next']]>([
    ['eight today: no month is listed or read', dayOf(1, 2, 3, 4, 5, 6, 7, 8), diary(null), 8, null],
    ['fewer today: the months are listed first', dayOf(1, 2), diary(null), 2, { read: 'months' }],
    ['then the newest month', dayOf(1, 2), diary(['2026-03', '2026-02', '2026-01']), 2, { read: 'month', month: '2026-03' }],
    ['then the next one, while still fewer', dayOf(1, 2), diary(['2026-03', '2026-02'], { '2026-03': [3, 4] }), 4,
      { read: 'month', month: '2026-02' }],
    ['and no more once there are eight', dayOf(1, 2), diary(['2026-03', '2026-02'], { '2026-03': [3, 4, 5, 6, 7, 8] }), 8, null],
    ['past a month that could not be read', dayOf(1), diary(['2026-03', '2026-02'], {}, ['2026-03']), 1,
      { read: 'month', month: '2026-02' }],
    ['nothing left to read', dayOf(1), diary(['2026-03'], { '2026-03': [2] }), 2, null],
    ['no history at all', dayOf(), diary([]), 0, null],
  ])('%s', (_case, meals, months, count, next) => {
    const found = recentSoFar(foods, meals, months);
    expect(found.recent).toHaveLength(count);
    expect(found.next).toEqual(next);
  });

  test('counts the months read as well as today, newest first', () => {
    const today: Meal[] = [{ name: 'Lunch', foods: [entry(1, 5)] }];
    const found = recentSoFar(foods, today, diary(['2026-03'], { '2026-03': [2, 3] }));
    expect(found.recent.map((food) => food.name)).toEqual(['Food 1', 'Food 3', 'Food 2']);
  });
});

describe('reference foods under Recent', () => {
  const catalogue = referenceCatalogueOfRows(['01123', 'Egg, whole, raw, fresh', 12.56, 0.72, 9.51, 143, 0, 0.37, 3.126, 142, [['large', 50]]]);
  const logged = (id: string, at: number): MealEntry => ({ ...entry(1, at), id: `${id}-${1700000000000 + at}` });
  const today: Meal[] = [{ name: 'Breakfast', foods: [logged('food-1', 1), logged('usda-01123', 2), logged('usda-99999', 3)] }];

  test('are asked for, and until they are loaded the own foods are offered alone', () => {
    const found = recentSoFar(foods, today, diary([]));
    expect(found.wantsReference).toBe(true);
    expect(found.recent.map((food) => food.name)).toEqual(['Food 1']);
  });

  test('once loaded, are offered by the id their entries carry, as the record chosen from a search; one the data lack is not', () => {
    const found = recentSoFar(foods, today, diary([]), catalogue);
    expect(found.wantsReference).toBe(false);
    expect(found.recent.map((food) => food.id)).toEqual(['usda-01123', 'food-1']);
    expect(found.recent[0]).toMatchObject({ unit: 'g', macroPer: 100, calories: 143, portions: [{ name: 'large', quantity: 50 }] });
  });

  test('are not asked for while no entry is of one', () => {
    expect(recentSoFar(foods, dayOf(1, 2), diary([])).wantsReference).toBe(false);
  });
});
