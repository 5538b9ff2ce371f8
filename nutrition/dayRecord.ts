/**
 * The diary's record of one past day: what Reset Day keeps of the day it ends, and where that
 * record lives. Each calendar month has a store file of its own, "history/YYYY-MM.json", whose
 * one key "days" lists the records of that month's dates in the order they were added.
 */
import { isCalendarDate, localDateOf } from './calendarDates';
import type { CalendarDate, CalendarMonth } from './calendarDates';
import type { MacroTargets, Meal } from './records';

export interface DayRecord {
  /** The local date on which most of the day's entries were added. */
  date: CalendarDate;
  /** When Reset Day ended the day, ISO 8601 in UTC with milliseconds; it tells two records of one date apart. */
  endedAt: string;
  /** The targets in force when the day ended, so that later goals do not rewrite the past. */
  targets: MacroTargets;
  /** The day's four meals with their entries as they stood. */
  meals: Meal[];
}

/** The folder of the month files, relative to the data directory. */
export const HISTORY_FOLDER = 'history';
/** The one key of a month file. */
export const DAYS_KEY = 'days';

const MONTH_FILE_NAME = /^(\d{4}-\d{2})\.json$/;
// An entry's id ends in "-" and its time of adding in whole milliseconds.
const TIME_OF_ADDING = /-(\d+)$/;

/** The store path of the month file that holds the records of `month`. */
export function monthFilePath(month: CalendarMonth): string {
  return `${HISTORY_FOLDER}/${month}.json`;
}

/** The month a file of the history folder holds, from its name; null for any other file. */
export function monthOfFileName(name: string): CalendarMonth | null {
  const month = MONTH_FILE_NAME.exec(name)?.[1];
  return month !== undefined && isCalendarDate(`${month}-01`) ? month : null;
}

/** When the entry with this id was added, from the id's last part; null when the id holds no such time. */
export function timeOfAdding(entryId: string): number | null {
  const digits = TIME_OF_ADDING.exec(entryId)?.[1];
  if (digits === undefined) return null;
  const time = Number(digits);
  return Number.isSafeInteger(time) && localDateOf(time) !== null ? time : null;
}

/**
 * The local date on which most of the entries were added; on a tie, the later of the dates.
 * Entries whose id tells no time of adding are not counted; when none tells one, the day takes
 * the date of `endedAt`, the moment the day is ended.
 */
export function dateOfDay(meals: readonly Meal[], endedAt: number): CalendarDate {
  return dateOfEntries(meals) ?? localDateOf(endedAt) ?? '1970-01-01';
}

/** The date that the entries' times of adding give the day (dateOfDay); null when none tells one. */
export function dateOfEntries(meals: readonly Meal[]): CalendarDate | null {
  const counts = new Map<CalendarDate, number>();
  for (const meal of meals) {
    for (const entry of meal.foods) {
      const added = timeOfAdding(entry.id);
      const date = added === null ? null : localDateOf(added);
      if (date !== null) counts.set(date, (counts.get(date) ?? 0) + 1);
    }
  }
  let chosen: CalendarDate | null = null;
  let most = 0;
  for (const [date, count] of counts) {
    if (count > most || (count === most && chosen !== null && date > chosen)) {
      chosen = date;
      most = count;
    }
  }
  return chosen;
}

export function hasEntries(meals: readonly Meal[]): boolean {
  return meals.some((meal) => meal.foods.length > 0);
}

/**
 * The record of a day ended at `endedAt`. It holds the very meal names and entry lists it is
 * given, so that the entries are written as the day's meals would write them, unknown fields
 * included; the targets are copied field by field.
 */
export function newDayRecord(meals: readonly Meal[], targets: MacroTargets, endedAt: number): DayRecord {
  return {
    date: dateOfDay(meals, endedAt),
    endedAt: new Date(endedAt).toISOString(),
    targets: {
      protein: targets.protein,
      carbs: targets.carbs,
      fats: targets.fats,
      calories: targets.calories,
    },
    meals: meals.map((meal) => ({ name: meal.name, foods: meal.foods })),
  };
}
