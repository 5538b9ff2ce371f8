import { afterAll, describe, expect, test } from 'vitest';
import { addDays, datesEndingWith, isCalendarDate, localDateOf, longDateText, shortDateText } from './calendarDates';
import { dateOfDay, monthFilePath, monthOfFileName, newDayRecord, timeOfAdding } from './dayRecord';
import { createDefaultMeals } from './records';
import type { Meal, MealEntry } from './records';

// Local dates depend on the zone: the tests run in one whose offset is not whole hours from UTC
// and that keeps summer time, so a rule that used UTC dates or 24-hour steps would show.
const zone = process.env.TZ;
process.env.TZ = 'Australia/Adelaide';
afterAll(() => {
  if (zone === undefined) delete process.env.TZ;
  else process.env.TZ = zone;
});

const at = (localTime: string) => new Date(localTime).getTime();

function entry(id: string): MealEntry {
  return { id, name: 'Oats', quantity: 50, unit: 'g', protein: 6.5, carbs: 33, fats: 3.5, calories: 190 };
}

/** A day whose entries were added at these local times, spread over the four meals. */
function dayAddedAt(...localTimes: string[]): Meal[] {
  const meals = createDefaultMeals();
  localTimes.forEach((time, index) => meals[index % 4].foods.push(entry(`food-1700000000000-${at(time)}`)));
  return meals;
}

describe('the date of a day', () => {
  const endedAt = at('2026-03-20T22:00:00');

  test.each([
    ['all entries on one date', ['2026-03-14T08:00:00', '2026-03-14T13:00:00'], '2026-03-14'],
    ['most entries decide', ['2026-03-14T23:30:00', '2026-03-15T00:10:00', '2026-03-15T07:00:00'], '2026-03-15'],
    ['most entries decide, even the earlier date', ['2026-03-14T20:00:00', '2026-03-14T21:00:00', '2026-03-15T00:30:00'], '2026-03-14'],
    ['a tie goes to the later date', ['2026-03-15T00:30:00', '2026-03-14T23:00:00'], '2026-03-15'],
    ['a tie of many dates goes to the latest', ['2026-03-16T09:00:00', '2026-03-13T09:00:00', '2026-03-14T09:00:00'], '2026-03-16'],
    ['local midnight, not UTC midnight, turns the date', ['2026-03-15T00:05:00'], '2026-03-15'],
    ['the night summer time ends keeps its date', ['2026-04-05T02:30:00', '2026-04-05T23:59:00'], '2026-04-05'],
  ])('%s', (_, times, expected) => {
    expect(dateOfDay(dayAddedAt(...times), endedAt)).toBe(expected);
  });

  test('entries whose ids tell no time are not counted; with none, the day takes the date it ended', () => {
    const meals = dayAddedAt('2026-03-14T08:00:00');
    meals[1].foods.push(entry('unidentified-entry'), entry('food-x'), entry('food-1-99999999999999999999'));
    meals[2].foods.push(entry('food-1-' + at('2026-03-16T08:00:00')));
    // One counted entry on each of two dates: the later wins; the odd ids add nothing.
    expect(dateOfDay(meals, endedAt)).toBe('2026-03-16');
    const untimed = createDefaultMeals();
    untimed[0].foods.push(entry('unidentified-entry'), entry('food-1-'));
    expect(dateOfDay(untimed, endedAt)).toBe('2026-03-20');
  });

  test.each([
    ['food-1700000000000-1710400000000', 1710400000000],
    ['my-food-7', 7],
    ['food-1700000000000', 1700000000000], // a food's own id: its digits are a time as well
    ['food-1-', null],
    ['no digits', null],
    ['food-1-9000000000000000', null], // beyond any date
  ])('the time of adding of %s is %s', (id, expected) => {
    expect(timeOfAdding(id)).toBe(expected);
  });
});

test('a record holds the date, the moment it ended in UTC, a copy of the targets and the very entry lists', () => {
  const meals = dayAddedAt('2026-03-14T08:00:00', '2026-03-14T12:00:00');
  const targets = { protein: 120, carbs: 200, fats: 70, calories: 2000 };
  const record = newDayRecord(meals, targets, Date.UTC(2026, 2, 14, 11, 30, 0, 5));
  expect(record).toEqual({
    date: '2026-03-14',
    endedAt: '2026-03-14T11:30:00.005Z',
    targets: { protein: 120, carbs: 200, fats: 70, calories: 2000 },
    meals: meals.map((meal) => ({ name: meal.name, foods: meal.foods })),
  });
  expect(record.targets).not.toBe(targets);
  // The entry lists are the day's own, so they are written as the day's meals write them.
  expect(record.meals[0].foods).toBe(meals[0].foods);
});

describe('month files', () => {
  test('a month lives in history/YYYY-MM.json', () => {
    expect(monthFilePath('2026-03')).toBe('history/2026-03.json');
  });

  test.each([
    ['2026-03.json', '2026-03'],
    ['1999-12.json', '1999-12'],
    ['2026-13.json', null],
    ['2026-3.json', null],
    ['2026-03.json.corrupt-20260314T101500Z', null],
    ['notes.json', null],
  ])('the file %s holds the month %s', (name, month) => {
    expect(monthOfFileName(name)).toBe(month);
  });
});

describe('calendar dates', () => {
  test('dates step by calendar days across summer time and month ends', () => {
    expect(addDays('2026-04-04', 1)).toBe('2026-04-05');
    expect(addDays('2026-04-05', 1)).toBe('2026-04-06');
    expect(addDays('2024-03-01', -1)).toBe('2024-02-29');
    expect(addDays('2026-01-01', -1)).toBe('2025-12-31');
    expect(datesEndingWith('2026-03-02', 3)).toEqual(['2026-02-28', '2026-03-01', '2026-03-02']);
  });

  test('a local date is that of the local calendar', () => {
    expect(localDateOf(Date.UTC(2026, 2, 14, 14, 0))).toBe('2026-03-15'); // 00:30 in Adelaide
    expect(localDateOf(Number.NaN)).toBeNull();
  });

  test.each([
    ['2026-02-28', true],
    ['2024-02-29', true],
    ['2026-02-29', false],
    ['2026-00-10', false],
    ['2026-3-14', false],
    [20260314, false],
  ])('%s is a calendar date: %s', (text, expected) => {
    expect(isCalendarDate(text)).toBe(expected);
  });

  test('dates are shown with weekday, day and month, and the year when it is not this one', () => {
    expect(shortDateText('2026-12-15', '2026-12-20')).toBe('Tue 15 Dec');
    expect(shortDateText('2025-12-16', '2026-01-02')).toBe('Tue 16 Dec 2025');
    expect(longDateText('2026-03-14')).toBe('Saturday 14 March 2026');
  });
});
