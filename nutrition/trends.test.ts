import { describe, expect, test } from 'vitest';
import type { DayRecord } from './dayRecord';
import { createDefaultMeals } from './records';
import type { MacroTargets } from './records';
import { trendOf } from './trends';

const TARGETS: MacroTargets = { protein: 100, carbs: 250, fats: 70, calories: 2000 };

/** A record of `date` whose one entry holds these calories and a tenth of them as protein. */
function record(date: string, calories: number, options: { endedAt?: string; targets?: Partial<MacroTargets> } = {}): DayRecord {
  const meals = createDefaultMeals();
  meals[1].foods.push({
    id: 'food-1-1',
    name: 'Stew',
    quantity: 1,
    unit: 'serving',
    protein: calories / 10,
    carbs: 0,
    fats: 0,
    calories,
  });
  return {
    date,
    endedAt: options.endedAt ?? `${date}T21:00:00.000Z`,
    targets: { ...TARGETS, ...options.targets },
    meals,
  };
}

describe('trend figures', () => {
  test('a date without a record is a gap, not a zero, and the average counts only dates with records', () => {
    const trend = trendOf([record('2026-03-12', 1800), record('2026-03-14', 2100)], 'calories', '2026-03-14', 4);
    expect(trend.days).toEqual([
      { date: '2026-03-11', value: null, target: null },
      { date: '2026-03-12', value: 1800, target: 2000 },
      { date: '2026-03-13', value: null, target: 2000 },
      { date: '2026-03-14', value: 2100, target: 2000 },
    ]);
    expect(trend.average).toBe(1950);
    expect(trend.daysWithRecords).toBe(2);
  });

  test('a range without records has no average', () => {
    const trend = trendOf([record('2026-01-01', 1800)], 'calories', '2026-03-14', 7);
    expect(trend.days.every((day) => day.value === null)).toBe(true);
    expect(trend.average).toBeNull();
    // Nothing outside the range counts, not even for the target it starts with.
    expect(trend.days.map((day) => day.target)).toEqual(Array(7).fill(null));
  });

  test('the target follows each day as a step: a change holds until the next record changes it', () => {
    const trend = trendOf(
      [
        record('2026-03-09', 1500, { targets: { calories: 1800 } }), // before the range
        record('2026-03-11', 1500, { targets: { calories: 2200 } }),
        record('2026-03-14', 1500, { targets: { calories: 1900 } }),
      ],
      'calories',
      '2026-03-14',
      5,
    );
    // 2026-03-10 comes before the range's first record.
    expect(trend.days.map((day) => day.target)).toEqual([null, 2200, 2200, 2200, 1900]);
  });

  test('two records of one date add up, and the target of the one that ended last holds', () => {
    const trend = trendOf(
      [
        record('2026-03-14', 900, { endedAt: '2026-03-14T20:00:00.000Z', targets: { protein: 90 } }),
        record('2026-03-14', 702.5, { endedAt: '2026-03-14T13:00:00.000Z', targets: { protein: 80 } }),
      ],
      'protein',
      '2026-03-14',
      1,
    );
    expect(trend.days).toEqual([{ date: '2026-03-14', value: 160.25, target: 90 }]);
  });

  test('averages are rounded as the macro is; later records than the range are left out', () => {
    const records = [record('2026-03-13', 1001), record('2026-03-14', 1000), record('2026-03-15', 5000)];
    expect(trendOf(records, 'calories', '2026-03-14', 2).average).toBe(1001); // 1000.5 rounds up
    expect(trendOf(records, 'protein', '2026-03-14', 2).average).toBe(100.05);
  });
});
