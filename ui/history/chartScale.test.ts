import { describe, expect, test } from 'vitest';
import { roundTicks, weekStarts } from './chartScale';

describe('the value axis of the trends chart', () => {
  test.each([
    [2400, [0, 1000, 2000, 3000]],
    [1918, [0, 1000, 2000]],
    [3000, [0, 1000, 2000, 3000]],
    [96, [0, 50, 100]],
    [240, [0, 100, 200, 300]],
    [64, [0, 25, 50, 75]],
    [5.4, [0, 2, 4, 6]],
    [1, [0, 0.5, 1]],
    [0.3, [0, 0.1, 0.2, 0.3]],
    [0, [0, 0.5, 1]],
    [Number.NaN, [0, 0.5, 1]],
    [12_345, [0, 5000, 10_000, 15_000]],
  ])('for a highest figure of %s: %j', (highest, ticks) => {
    expect(roundTicks(highest)).toEqual(ticks);
  });

  test('always three or four values, the last at or above the highest figure', () => {
    for (let highest = 0.01; highest < 1e6; highest *= 1.37) {
      const ticks = roundTicks(highest);
      expect(ticks.length).toBeGreaterThanOrEqual(3);
      expect(ticks.length).toBeLessThanOrEqual(4);
      expect(ticks.at(-1)!).toBeGreaterThanOrEqual(highest);
    }
  });
});

test('week marks fall on the Mondays of the range', () => {
  // 9 March 2026 is a Monday.
  expect(weekStarts(['2026-03-08', '2026-03-09', '2026-03-10', '2026-03-15', '2026-03-16'])).toEqual([1, 4]);
});
