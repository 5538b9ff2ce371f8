/**
 * The past days of a month as the screens show them: newest first, each with the path at which
 * it is shown.
 */
import { isCalendarDate } from '../nutrition/calendarDates';
import type { CalendarDate, CalendarMonth } from '../nutrition/calendarDates';
import type { DayRecord } from '../nutrition/dayRecord';
import { usablePastDays } from '../nutrition/stored/usablePastDays';
import type { ShownDay } from '../nutrition/stored/usablePastDays';

export interface PastDay extends ShownDay {
  /** Tells the day apart from every other during the run: its month and its place in the file. */
  key: string;
  month: CalendarMonth;
  /** Where the day is shown: "/history/2026-03-14", and "/history/2026-03-14/2" for a second record of that date. */
  path: string;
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
  // Paths number the records of one date in the order they ended.
  const shown = usablePastDays(month, stored).sort((a, b) => compareEnding(a.record, b.record) || a.position - b.position);
  const ordinals = new Map<CalendarDate, number>();
  const days = shown.map((day): PastDay => {
    const ordinal = (ordinals.get(day.record.date) ?? 0) + 1;
    ordinals.set(day.record.date, ordinal);
    return { ...day, key: `${month}/${day.position}`, month, path: pastDayPath(day.record.date, ordinal) };
  });
  return days.reverse();
}

function compareEnding(a: DayRecord, b: DayRecord): number {
  if (a.date !== b.date) return a.date < b.date ? -1 : 1;
  return a.endedAt < b.endedAt ? -1 : a.endedAt > b.endedAt ? 1 : 0;
}
