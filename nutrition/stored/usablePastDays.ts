/**
 * The past days that a month file of the diary holds, as records every screen can show. A month
 * file may have been edited by hand or written by another version, so any JSON can sit anywhere
 * in it: fields are made usable as those of the three files are (`usableStoredData.ts`), and what
 * cannot be a day (a member that is not a record, a record without a real date of the file's
 * month) is left out of view. The stored value itself is never changed here: each shown meal and
 * entry says where it sits in it, so that a change touches that one place and everything else in
 * the file, fields the page does not know included, stays as it was.
 */
import { isCalendarDate, monthOf } from '../calendarDates';
import type { CalendarMonth } from '../calendarDates';
import type { DayRecord } from '../dayRecord';
import { DEFAULT_TARGETS } from '../records';
import type { MacroTargets, Meal, MealEntry } from '../records';
import { TARGET_FIELDS, isStoredRecord } from './storedFields';
import { shownText, usableEntry, usableFields } from './usableStoredData';

export interface ShownDay {
  record: DayRecord;
  /** The record's position in the month's stored list. */
  position: number;
  /** For each shown meal, its position in the stored record's meals, and those of its entries. */
  storedPositions: { meal: number; entries: number[] }[];
}

/** The days of `month` that its stored value shows, in the order they are stored. */
export function usablePastDays(month: CalendarMonth, stored: unknown): ShownDay[] {
  if (!Array.isArray(stored)) return [];
  return stored.flatMap((member: unknown, position) => {
    if (!isStoredRecord(member) || !isCalendarDate(member.date) || monthOf(member.date) !== month) return [];
    const meals: Meal[] = [];
    const storedPositions: ShownDay['storedPositions'] = [];
    (Array.isArray(member.meals) ? member.meals : []).forEach((meal: unknown, mealPosition) => {
      if (!isStoredRecord(meal)) return;
      const foods: MealEntry[] = [];
      const entries: number[] = [];
      (Array.isArray(meal.foods) ? meal.foods : []).forEach((entry: unknown, entryPosition) => {
        if (!isStoredRecord(entry)) return;
        foods.push(usableEntry(entry));
        entries.push(entryPosition);
      });
      meals.push({ name: shownText(meal.name), foods });
      storedPositions.push({ meal: mealPosition, entries });
    });
    const targets = usableFields<MacroTargets>(isStoredRecord(member.targets) ? member.targets : {}, TARGET_FIELDS, DEFAULT_TARGETS);
    const record: DayRecord = { date: member.date, endedAt: shownText(member.endedAt), targets, meals };
    return [{ record, position, storedPositions }];
  });
}
