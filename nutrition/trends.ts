/**
 * The figures of the diary's trends: for each date of a range, what the day's records hold of
 * one macro and the target in force, with the average of the dates that have records. A date
 * without a record is a gap, never a zero: it has no figure and does not count in the average.
 */
import { datesEndingWith } from './calendarDates';
import type { CalendarDate } from './calendarDates';
import type { DayRecord } from './dayRecord';
import { dayTotals, roundAmount, roundCalories } from './numberRules';
import type { MacroTotals } from './records';

export type TrendMacro = keyof MacroTotals;

export interface TrendDay {
  date: CalendarDate;
  /** The day's total of the macro over all its records; null for a date without a record. */
  value: number | null;
  /**
   * The target in force: that of the date's last-ended record, and on a date without one that of
   * the last record before it in the range (targets stay until they change); null before the
   * range's first record, so that the figures of a range never depend on what lies outside it.
   */
  target: number | null;
}

export interface Trend {
  macro: TrendMacro;
  days: TrendDay[];
  /** The mean of the dates that have records, rounded as the macro is; null when none has. */
  average: number | null;
  /** How many dates of the range have records. */
  daysWithRecords: number;
}

/** The trend of `macro` over the `dayCount` dates ending with `lastDate`; `records` may hold any dates, in any order. */
export function trendOf(
  records: readonly DayRecord[],
  macro: TrendMacro,
  lastDate: CalendarDate,
  dayCount: number,
): Trend {
  const dates = datesEndingWith(lastDate, dayCount);
  const byDate = new Map<CalendarDate, DayRecord[]>();
  for (const record of records) {
    if (record.date < dates[0] || record.date > lastDate) continue;
    byDate.set(record.date, [...(byDate.get(record.date) ?? []), record]);
  }

  let target: number | null = null;
  const days = dates.map((date): TrendDay => {
    const ofDate = byDate.get(date);
    if (ofDate === undefined) return { date, value: null, target };
    const lastEnded = ofDate.reduce((latest, record) => (record.endedAt > latest.endedAt ? record : latest));
    target = lastEnded.targets[macro];
    return { date, value: dayTotals(ofDate.flatMap((record) => record.meals))[macro], target };
  });

  const values = days.flatMap((day) => (day.value === null ? [] : [day.value]));
  const round = macro === 'calories' ? roundCalories : roundAmount;
  const average = values.length === 0 ? null : round(values.reduce((sum, value) => sum + value, 0) / values.length);
  return { macro, days, average, daysWithRecords: values.length };
}
