/**
 * Removing an entry takes effect (and is saved) at once, as before; the status area then offers
 * to undo it for a while. Undo puts the very entry back in its place, and that change is saved
 * as every change is.
 */
import { useCallback, useLayoutEffect, useRef } from 'react';
import { useAppContext } from '../../state/AppContext';
import type { PlacedEntry } from '../../state/AppContext';
import { showStatus } from './statusLine';

export const UNDO_TEXT = 'Undo';

/** "Removed Oats", or "Removed 2 entries" when one removal took several (entries sharing an id). */
export function removedText(names: readonly string[]): string {
  return names.length === 1 ? `Removed ${names[0]}` : `Removed ${names.length} entries`;
}

/** Offers to undo a removal; `putBack` answers whether it could (a past day changed since cannot). */
export function offerUndo(names: readonly string[], putBack: () => boolean | Promise<boolean>): void {
  if (names.length === 0) return;
  const text = removedText(names);
  showStatus({
    text,
    action: {
      text: UNDO_TEXT,
      run: () => {
        void Promise.resolve(putBack()).then((done) =>
          showStatus({ text: done ? `${text.replace(/^Removed/, 'Put back')}.` : 'That removal can no longer be undone: the day has changed since.' }),
        );
      },
    },
  });
}

/**
 * Removes today's entries of `entryId` from the meal, as `removeFoodFromMeal` does, and offers
 * the way back. Stable, so that the meal cards it is given to are not drawn again.
 */
export function useRemoveTodaysEntry(): (mealIndex: number, entryId: string) => void {
  const { meals, removeFoodFromMeal, putBackEntries } = useAppContext();
  const latestMeals = useRef(meals);
  useLayoutEffect(() => {
    latestMeals.current = meals;
  });
  return useCallback(
    (mealIndex: number, entryId: string) => {
      const taken: PlacedEntry[] = (latestMeals.current[mealIndex]?.foods ?? []).flatMap((entry, position) =>
        entry.id === entryId ? [{ position, entry }] : [],
      );
      removeFoodFromMeal(mealIndex, entryId);
      offerUndo(
        taken.map(({ entry }) => entry.name),
        () => {
          putBackEntries(mealIndex, taken);
          return true;
        },
      );
    },
    [removeFoodFromMeal, putBackEntries],
  );
}
