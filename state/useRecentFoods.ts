/**
 * The foods logged lately, for the add-food dialog, from today's meals and as many months of the
 * diary as it takes to find them. Worked out only while the dialog is open: start-up reads no
 * month, and the dialog reads the newest months one at a time, only while today's meals and the
 * months read so far offer fewer foods than the list holds.
 */
import { useEffect, useMemo } from 'react';
import { RECENT_FOODS_LIMIT, recentFoods } from '../nutrition/recentFoods';
import type { DayOfMeals } from '../nutrition/recentFoods';
import type { Food, Meal } from '../nutrition/records';
import { useDiary, useDiaryView } from './DiaryContext';

/** What this reads of the diary: the months that have a file, and the days of those read so far. */
export interface DiaryMonths {
  /** Newest first; null until the history folder has been listed. */
  months: readonly string[] | null;
  days: ReadonlyMap<string, readonly { record: DayOfMeals }[]>;
  /** Months whose file could not be read. */
  unreadable: ReadonlySet<string>;
}

export interface RecentSoFar {
  recent: Food[];
  /** What to read next for a fuller list: the folder's listing, a month, or nothing. */
  next: { read: 'months' } | { read: 'month'; month: string } | null;
}

/**
 * The recent foods from today's meals and every month of `diary` read so far, and what to read
 * next while they are fewer than the list holds: the listing of the months first, then the
 * newest month not read yet. Entries of an older month can be newer than those of the months
 * after it only when a day ran on past its month's end, so the newest months are read first.
 */
export function recentSoFar(foods: readonly Food[], meals: readonly Meal[], diary: DiaryMonths): RecentSoFar {
  const pastDays = [...diary.days.values()].flatMap((days) => days.map((day) => day.record));
  const recent = recentFoods(foods, meals, pastDays);
  if (recent.length >= RECENT_FOODS_LIMIT) return { recent, next: null };
  if (diary.months === null) return { recent, next: { read: 'months' } };
  const month = diary.months.find((listed) => !diary.days.has(listed) && !diary.unreadable.has(listed));
  return { recent, next: month === undefined ? null : { read: 'month', month } };
}

const NONE: readonly Food[] = [];

export function useRecentFoods(foods: readonly Food[], meals: readonly Meal[], isWanted: boolean): readonly Food[] {
  const diary = useDiary();
  const view = useDiaryView();
  const soFar = useMemo(() => (isWanted ? recentSoFar(foods, meals, view) : null), [foods, meals, view, isWanted]);

  // Each read changes the view, which says what to read next, until the list is full or no
  // month is left.
  const next = soFar?.next ?? null;
  const monthToRead = next?.read === 'month' ? next.month : null;
  const listsMonths = next?.read === 'months';
  useEffect(() => {
    if (listsMonths) void diary.listMonths();
    else if (monthToRead !== null) void diary.readMonth(monthToRead);
  }, [diary, listsMonths, monthToRead]);

  return soFar?.recent ?? NONE;
}
