// @vitest-environment node
/**
 * The page's side of the cases that the host's export shares with it (tests/fixtures/page-rules.json):
 * the host writes day totals and numbers into the CSV exports and reads foods from a CSV, and
 * must agree with the page to the last digit. The host's tests read the same file.
 */
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { dateOfDay } from '../nutrition/dayRecord';
import {
  dayTotals,
  estimateCalories,
  numberText,
  roundAmount,
  roundCalories,
} from '../nutrition/numberRules';
import { DEFAULT_MEALS, DEFAULT_TARGETS, UNIT_OPTIONS } from '../nutrition/records';
import type { Meal, MacroTotals } from '../nutrition/records';

interface Fixture {
  records: { units: string[]; defaultTargets: Record<string, number>; defaultMealNames: string[] };
  roundAmount: Array<[number, number]>;
  roundCalories: Array<[number, number]>;
  numberText: Array<[number, string]>;
  estimateCalories: Array<[number, number, number, number]>;
  dayTotals: Array<{ name: string; meals: Meal[]; totals: MacroTotals }>;
  dateOfDay: { timeZone: string; cases: Array<{ name: string; meals: Meal[]; now: number; date: string }> };
}

const fixture = JSON.parse(
  readFileSync(new URL('./fixtures/page-rules.json', import.meta.url), 'utf8'),
) as Fixture;

describe('the records the host makes agree with the page', () => {
  test('units, default targets and default meal names', () => {
    expect(UNIT_OPTIONS.map((option) => option.value)).toEqual(fixture.records.units);
    expect({ ...DEFAULT_TARGETS }).toEqual(fixture.records.defaultTargets);
    expect(DEFAULT_MEALS.map((meal) => meal.name)).toEqual(fixture.records.defaultMealNames);
  });
});

describe('the number rules the host shares', () => {
  test.each(fixture.roundAmount)('roundAmount(%s) is %s', (x, expected) => {
    expect(Object.is(roundAmount(x), expected)).toBe(true);
  });
  test.each(fixture.roundCalories)('roundCalories(%s) is %s', (x, expected) => {
    expect(Object.is(roundCalories(x), expected)).toBe(true);
  });
  test.each(fixture.numberText)('numberText(%s) is %s', (x, expected) => {
    expect(numberText(x)).toBe(expected);
  });
  test.each(fixture.estimateCalories)('estimateCalories(%s, %s, %s) is %s', (protein, carbs, fats, expected) => {
    expect(estimateCalories(protein, carbs, fats)).toBe(expected);
  });
  test.each(fixture.dayTotals)('dayTotals: $name', ({ meals, totals }) => {
    expect(dayTotals(meals)).toEqual(totals);
  });
});

describe('the date Reset Day gives a day, which the host gives today\'s meals in the CSV exports', () => {
  const zone = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = fixture.dateOfDay.timeZone;
  });
  afterAll(() => {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });
  test.each(fixture.dateOfDay.cases)('dateOfDay: $name', ({ meals, now, date }) => {
    expect(dateOfDay(meals, now)).toBe(date);
  });
});
