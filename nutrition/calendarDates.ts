/**
 * Calendar dates as the diary keeps them: "YYYY-MM-DD" texts of the computer's local calendar.
 * Such texts sort as the dates do, so they are compared and sorted as texts. Arithmetic on them
 * goes through UTC midnights, where every day has 24 hours, so a change of summer time never
 * skips or repeats a date.
 */

/** A calendar date, "YYYY-MM-DD". */
export type CalendarDate = string;
/** A calendar month, "YYYY-MM". */
export type CalendarMonth = string;

const DATE_PATTERN = /^(\d{4})-(\d{2})-(\d{2})$/;
const MILLISECONDS_PER_DAY = 86_400_000;

const WEEKDAY_NAMES = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
const MONTH_NAMES = [
  'January', 'February', 'March', 'April', 'May', 'June',
  'July', 'August', 'September', 'October', 'November', 'December',
];

/** The local calendar date of a moment (milliseconds since 1970); null for no valid moment. */
export function localDateOf(moment: number): CalendarDate | null {
  const when = new Date(moment);
  if (Number.isNaN(when.getTime())) return null;
  return dateText(when.getFullYear(), when.getMonth() + 1, when.getDate());
}

/** Whether `text` is a real date of the calendar in the diary's form (2026-02-30 is not). */
export function isCalendarDate(text: unknown): text is CalendarDate {
  if (typeof text !== 'string') return false;
  const parts = DATE_PATTERN.exec(text);
  if (parts === null) return false;
  const [year, month, day] = parts.slice(1).map(Number);
  const noon = new Date(Date.UTC(year, month - 1, day));
  return noon.getUTCFullYear() === year && noon.getUTCMonth() === month - 1 && noon.getUTCDate() === day;
}

export function monthOf(date: CalendarDate): CalendarMonth {
  return date.slice(0, 7);
}

/** The date `days` days after `date` (before it when negative). */
export function addDays(date: CalendarDate, days: number): CalendarDate {
  const moved = new Date(utcMidnight(date) + days * MILLISECONDS_PER_DAY);
  return dateText(moved.getUTCFullYear(), moved.getUTCMonth() + 1, moved.getUTCDate());
}

/** The `count` dates that end with `last`, oldest first. */
export function datesEndingWith(last: CalendarDate, count: number): CalendarDate[] {
  return Array.from({ length: count }, (_, index) => addDays(last, index - count + 1));
}

/** "Tue 15 Dec", with the year added when it is not `thisYear`'s: "Tue 15 Dec 2025". */
export function shortDateText(date: CalendarDate, today?: CalendarDate): string {
  const [year, month, day] = date.split('-').map(Number);
  const weekday = WEEKDAY_NAMES[new Date(utcMidnight(date)).getUTCDay()].slice(0, 3);
  const text = `${weekday} ${day} ${MONTH_NAMES[month - 1].slice(0, 3)}`;
  return today === undefined || today.startsWith(`${year}-`) ? text : `${text} ${year}`;
}

/** "Tuesday 15 December 2026": what a screen reader says for a date. */
export function longDateText(date: CalendarDate): string {
  const [year, month, day] = date.split('-').map(Number);
  return `${WEEKDAY_NAMES[new Date(utcMidnight(date)).getUTCDay()]} ${day} ${MONTH_NAMES[month - 1]} ${year}`;
}

/** "December 2026". */
export function monthText(month: CalendarMonth): string {
  const [year, number] = month.split('-').map(Number);
  return `${MONTH_NAMES[number - 1]} ${year}`;
}

/**
 * "ended 21:30": the local time of a moment given in ISO 8601, which tells two records of one
 * date apart; null for a text that names no moment.
 */
export function endedText(moment: string): string | null {
  const when = new Date(moment);
  if (Number.isNaN(when.getTime())) return null;
  return `ended ${String(when.getHours()).padStart(2, '0')}:${String(when.getMinutes()).padStart(2, '0')}`;
}

function utcMidnight(date: CalendarDate): number {
  const [year, month, day] = date.split('-').map(Number);
  return Date.UTC(year, month - 1, day);
}

function dateText(year: number, month: number, day: number): CalendarDate {
  return `${String(year).padStart(4, '0')}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}
