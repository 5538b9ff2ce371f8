/**
 * The foods logged lately, for the add-food dialog. Worked out only while `isWanted` (the dialog
 * is open), so nothing is spent on them otherwise.
 */
import { useMemo } from 'react';
import { recentFoods } from '../nutrition/recentFoods';
import type { Food, Meal } from '../nutrition/records';

const NONE: readonly Food[] = [];

export function useRecentFoods(foods: readonly Food[], meals: readonly Meal[], isWanted: boolean): readonly Food[] {
  return useMemo(() => (isWanted ? recentFoods(foods, meals, []) : NONE), [foods, meals, isWanted]);
}
