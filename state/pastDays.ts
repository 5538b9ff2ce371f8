/**
 * The past days of one month file as the screens show them. A month file may have been edited
 * by hand or written by another version, so any JSON can sit anywhere in it: what can be shown
 * is shown (a field of the wrong kind as its stand-in, as for today's meals), and what cannot (a
 * member that is not a record, a record without a date of its month) is left out of view. Every
 * shown meal and entry remembers where it sits in the stored list, so that an edit changes the
 * stored value in that one place and everything else in the file stays as it was.
 */
import { isCalendarDate, monthOf } from '../nutrition/calendarDates';
import type { CalendarDate, CalendarMonth } from '../nutrition/calendarDates';
import type { DayRecord } from '../nutrition/dayRecord';
import { DEFAULT_TARGETS } from '../nutrition/records';
import type { MacroTargets, Meal, MealEntry } from '../nutrition/records';
import { ENTRY_FIELDS, TARGET_FIELDS, isStoredRecord, isUsable } from '../nutrition/storedFields';
import type { FieldKind } from '../nutrition/storedFields';

export interface PastDay {
  /** Tells the day apart from every other during the run: its month and its place in the file. */
  key: string;
  month: CalendarMonth;
  /** The record's position in the month file's list. */
  position: number;
  /** Where the day is shown: "/history/2026-03-14", and "/history/2026-03-14/2" for a second record of that date. */
  path: string;
  record: DayRecord;
  /** For each shown meal, its position in the stored record's meals, and those of its entries. */
  storedPositions: { meal: number; entries: number[] }[];
}

const HISTORY_PATH = '/history';

/** The path of the `ordinal`-th record (from 1, in the order they ended) of `date`. */
export function pastDayPath(date: CalendarDate, ordinal: number): string {
  return ordinal === 1 ? `${HISTORY_PATH}/${date}` : `${HISTORY_PATH}/${date}/${ordinal}`;
}

/** The date and ordinal a past day's path names; null for any other path. */
export function readPastDayPath(path: string): { date: CalendarDate; ordinal: number } | null {
  const parts = /^\/history\/(\d{4}-\d{2}-\d{2})(?:\/([2-9]|[1-9]\d+))?$/.exec(path);
  if (parts === null || !isCalendarDate(parts[1])) return null;
  return { date: parts[1], ordinal: parts[2] === undefined ? 1 : Number(parts[2]) };
}

/** The days that the stored value of `month`'s file shows, newest first. */
export function pastDaysOf(month: CalendarMonth, stored: unknown): PastDay[] {
  if (!Array.isArray(stored)) return [];
  const shown = stored.flatMap((member, position) => {
    const day = shownDay(member);
    return day === null || monthOf(day.record.date) !== month ? [] : [{ ...day, position }];
  });
  // Paths number the records of one date in the order they ended.
  shown.sort((a, b) => compareEnding(a.record, b.record) || a.position - b.position);
  const ordinals = new Map<CalendarDate, number>();
  const days = shown.map(({ record, storedPositions, position }): PastDay => {
    const ordinal = (ordinals.get(record.date) ?? 0) + 1;
    ordinals.set(record.date, ordinal);
    return { key: `${month}/${position}`, month, position, path: pastDayPath(record.date, ordinal), record, storedPositions };
  });
  return days.reverse();
}

function compareEnding(a: DayRecord, b: DayRecord): number {
  if (a.date !== b.date) return a.date < b.date ? -1 : 1;
  return a.endedAt < b.endedAt ? -1 : a.endedAt > b.endedAt ? 1 : 0;
}

function shownDay(member: unknown): Pick<PastDay, 'record' | 'storedPositions'> | null {
  if (!isStoredRecord(member) || !isCalendarDate(member.date)) return null;
  const storedMeals = Array.isArray(member.meals) ? member.meals : [];
  const meals: Meal[] = [];
  const storedPositions: PastDay['storedPositions'] = [];
  storedMeals.forEach((meal, mealPosition) => {
    if (!isStoredRecord(meal)) return;
    const storedEntries = Array.isArray(meal.foods) ? meal.foods : [];
    const entries: MealEntry[] = [];
    const entryPositions: number[] = [];
    storedEntries.forEach((entry, entryPosition) => {
      if (!isStoredRecord(entry)) return;
      entries.push(shownFields<MealEntry>(entry, ENTRY_FIELDS));
      entryPositions.push(entryPosition);
    });
    meals.push({ name: shownText(meal.name), foods: entries });
    storedPositions.push({ meal: mealPosition, entries: entryPositions });
  });
  const targets = shownFields<MacroTargets>(isStoredRecord(member.targets) ? member.targets : {}, TARGET_FIELDS, DEFAULT_TARGETS);
  return {
    record: { date: member.date, endedAt: shownText(member.endedAt), targets, meals },
    storedPositions,
  };
}

/** The record's known fields, each of its kind: an amount that is no finite number shows `defaults`' value or 0. */
function shownFields<T>(
  record: Record<string, unknown>,
  fields: Readonly<Record<string, FieldKind>>,
  defaults: Readonly<Record<string, number>> = {},
): T {
  return Object.fromEntries(
    Object.entries(fields).map(([name, kind]) => {
      const value = record[name];
      if (isUsable(kind, value)) return [name, value];
      return [name, kind === 'text' ? shownText(value) : (defaults[name] ?? 0)];
    }),
  ) as T;
}

function shownText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === null || value === undefined) return '';
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}
