/**
 * The foods logged lately, for the add-food dialog, from today's meals and as many months of the
 * diary as it takes to find them. Worked out only while the dialog is open: start-up reads no
 * month, and the dialog reads the newest months one at a time, only while today's meals and the
 * months read so far offer fewer foods than the list holds.
 */
import { useEffect, useMemo, useState } from 'react';
import { RECENT_FOODS_LIMIT, recentFoods } from '../nutrition/recentFoods';
import type { ReferenceCatalogue } from '../nutrition/reference/referenceFoods';
import { isReferenceFoodId, referenceFoodRecord } from '../nutrition/reference/referenceRecords';
import type { DayOfMeals } from '../nutrition/recentFoods';
import type { Food, Meal } from '../nutrition/records';
import { useDiary, useDiaryView } from './DiaryContext';
import { useReferenceFoods, type ReferenceFoodsLoader } from './useReferenceFoods';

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
  /** Whether a reference food was logged that the list could offer once the reference foods are loaded. */
  wantsReference: boolean;
}

/**
 * The recent foods from today's meals and every month of `diary` read so far, and what to read
 * next while they are fewer than the list holds: the listing of the months first, then the
 * newest month not read yet. Entries of an older month can be newer than those of the months
 * after it only when a day ran on past its month's end, so the newest months are read first.
 */
export function recentSoFar(
  foods: readonly Food[],
  meals: readonly Meal[],
  diary: DiaryMonths,
  reference?: ReferenceCatalogue,
): RecentSoFar {
  const pastDays = [...diary.days.values()].flatMap((days) => days.map((day) => day.record));
  let wantsReference = false;
  // A reference food is offered as the record it is chosen as, found by the id its entries carry.
  const referenceFood = (foodId: string): Food | undefined => {
    if (!isReferenceFoodId(foodId)) return undefined;
    if (reference === undefined) {
      wantsReference = true;
      return undefined;
    }
    const food = reference.byId(foodId);
    return food === undefined ? undefined : referenceFoodRecord(food);
  };
  const recent = recentFoods(foods, meals, pastDays, RECENT_FOODS_LIMIT, referenceFood);
  if (recent.length >= RECENT_FOODS_LIMIT) return { recent, next: null, wantsReference };
  if (diary.months === null) return { recent, next: { read: 'months' }, wantsReference };
  const month = diary.months.find((listed) => !diary.days.has(listed) && !diary.unreadable.has(listed));
  return { recent, next: month === undefined ? null : { read: 'month', month }, wantsReference };
}

const NONE: readonly Food[] = [];

/**
 * The recent foods while `isWanted`. Reference foods logged are offered once `loadReference`
 * has loaded them, which it is asked to only when such an entry is found.
 */
export function useRecentFoods(
  foods: readonly Food[],
  meals: readonly Meal[],
  isWanted: boolean,
  loadReference?: ReferenceFoodsLoader,
): readonly Food[] {
  const diary = useDiary();
  const view = useDiaryView();
  const [wantsReference, setWantsReference] = useState(false);
  const reference = useReferenceFoods(loadReference, wantsReference);
  const catalogue = reference.status === 'ready' ? reference.catalogue : undefined;
  const soFar = useMemo(
    () => (isWanted ? recentSoFar(foods, meals, view, catalogue) : null),
    [foods, meals, view, isWanted, catalogue],
  );
  if (soFar?.wantsReference === true && !wantsReference) setWantsReference(true);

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
