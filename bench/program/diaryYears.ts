/**
 * The data the diary is measured on: a history of `dayCount` past days that ends yesterday, one
 * record a day with 15 entries spread over the four meals, in month files as the program writes
 * them, beside a small food database and a day of a few entries logged today. The same every
 * run but for the dates, which follow the real calendar, since the program shows the days
 * around today.
 */
import { addDays, localDateOf, monthOf } from '../../nutrition/calendarDates';
import type { CalendarDate } from '../../nutrition/calendarDates';
import { monthFilePath } from '../../nutrition/dayRecord';
import type { DayRecord } from '../../nutrition/dayRecord';
import { makeMealEntry } from '../../nutrition/numberRules';
import { DEFAULT_TARGETS, createDefaultMeals } from '../../nutrition/records';
import type { Food, Meal } from '../../nutrition/records';

export const FIVE_YEARS = 1_826;
export const ONE_WEEK = 7;
const ENTRIES_PER_DAY = 15;

const foods: Food[] = Array.from({ length: 50 }, (_, index) => ({
  id: `food-${1_700_000_000_000 + index}`,
  name: `Food ${index + 1}`,
  unit: 'g',
  macroPer: 100,
  protein: 5 + (index % 20),
  carbs: 10 + ((index * 7) % 60),
  fats: 1 + ((index * 3) % 25),
  calories: 120 + ((index * 37) % 300),
}));

/** A day of entries added on `date`, from 07:00 local time on, a few minutes apart. */
function dayOn(date: CalendarDate, entries: number): Meal[] {
  const meals = createDefaultMeals();
  const [year, month, day] = date.split('-').map(Number);
  for (let index = 0; index < entries; index += 1) {
    const addedAt = new Date(year, month - 1, day, 7, index * 7).getTime();
    const food = foods[(index * 13 + day) % foods.length];
    meals[index % meals.length].foods.push(makeMealEntry(food, 50 + ((index * 29) % 200), addedAt));
  }
  return meals;
}

/** The store files of a home with `dayCount` past days, by path in the data directory. */
export function diaryFiles(dayCount: number, now = Date.now()): Record<string, string> {
  const today = localDateOf(now)!;
  const months = new Map<string, DayRecord[]>();
  for (let back = dayCount; back >= 1; back -= 1) {
    const date = addDays(today, -back);
    const record: DayRecord = {
      date,
      endedAt: `${date}T21:00:00.000Z`,
      targets: { ...DEFAULT_TARGETS, calories: DEFAULT_TARGETS.calories + (back % 90 === 0 ? 100 : 0) },
      meals: dayOn(date, ENTRIES_PER_DAY),
    };
    months.set(monthOf(date), [...(months.get(monthOf(date)) ?? []), record]);
  }
  return {
    'foods.json': JSON.stringify({ foods }),
    'meals.json': JSON.stringify({ meals: dayOn(today, 3) }),
    'targets.json': JSON.stringify({ targets: DEFAULT_TARGETS }),
    ...Object.fromEntries([...months].map(([month, days]) => [monthFilePath(month), JSON.stringify({ days })])),
  };
}
