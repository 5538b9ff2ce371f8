/**
 * Restores the day's shape (Breakfast, Lunch, Dinner, Snacks) from a stored meal list, which
 * may come from an older layout or a file edited by hand. Only a value that is not a list is
 * unreadable: a member that is not a meal, or a meal without an entry list, has no entries to
 * move, and a name that is not text names none of the day's meals, so the entries of every
 * readable meal are still found.
 */
import { DEFAULT_MEALS } from '../records';
import { isStoredRecord } from './storedFields';
import type { StoredRecord } from './storedFields';

export type MealListRepair =
  /** The stored list already has the four names in order: used as stored. */
  | { outcome: 'kept'; meals: StoredRecord[] }
  /** Entries, as stored, moved into four new meals by name; the caller saves the result. */
  | { outcome: 'merged'; meals: StoredRecord[] }
  /** Not a list. */
  | { outcome: 'unreadable'; error: unknown };

// Searched in this order, so a name holding both "Breakfast" and "Lunch" goes to Breakfast.
const NAMED_TARGETS = ['Breakfast', 'Lunch', 'Dinner'] as const;
const SNACKS_INDEX = 3;

export function repairMealList(stored: unknown): MealListRepair {
  if (hasTheDaysShape(stored)) return { outcome: 'kept', meals: stored };
  if (!Array.isArray(stored)) return { outcome: 'unreadable', error: new TypeError('saved meals are not a list') };
  return { outcome: 'merged', meals: mergeByName(stored) };
}

// Only the names are looked at; a meal whose entries are damaged is still kept as it is.
function hasTheDaysShape(stored: unknown): stored is StoredRecord[] {
  return (
    Array.isArray(stored) &&
    stored.length === DEFAULT_MEALS.length &&
    stored.every((meal, index) => isStoredRecord(meal) && meal.name === DEFAULT_MEALS[index].name)
  );
}

function mergeByName(stored: readonly unknown[]): StoredRecord[] {
  const merged = DEFAULT_MEALS.map((meal) => ({ name: meal.name, foods: [] as unknown[] }));
  for (const meal of stored) {
    if (!isStoredRecord(meal)) continue;
    const { name, foods: entries } = meal;
    if (!Array.isArray(entries) || entries.length === 0) continue;
    const named = typeof name === 'string' ? NAMED_TARGETS.findIndex((target) => name.includes(target)) : -1;
    const target = merged[named === -1 ? SNACKS_INDEX : named];
    target.foods = target.foods.concat(entries);
  }
  return merged;
}
