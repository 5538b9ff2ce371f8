/**
 * Restores the day's shape (Breakfast, Lunch, Dinner, Snacks) from a stored meal list, which
 * may come from an older layout or a file edited by hand.
 */
import { DEFAULT_MEALS, createDefaultMeals } from '../nutrition/records';
import type { Meal, MealEntry } from '../nutrition/records';

export type MealListRepair =
  /** The stored list already has the four names in order: used as stored. */
  | { outcome: 'kept'; meals: Meal[] }
  /** Entries moved into four new meals by name; the caller saves the result. */
  | { outcome: 'merged'; meals: Meal[] }
  /** Not a list, a meal without an entry list, or a name that is not text. */
  | { outcome: 'unreadable'; error: unknown };

// Searched in this order, so a name holding both "Breakfast" and "Lunch" goes to Breakfast.
const NAMED_TARGETS = ['Breakfast', 'Lunch', 'Dinner'] as const;
const SNACKS_INDEX = 3;

export function repairMealList(stored: unknown): MealListRepair {
  try {
    if (hasTheDaysShape(stored)) return { outcome: 'kept', meals: stored };
    return { outcome: 'merged', meals: mergeByName(stored) };
  } catch (error) {
    return { outcome: 'unreadable', error };
  }
}

// Only the names are looked at; a meal whose entries are damaged is still kept as it is.
function hasTheDaysShape(stored: unknown): stored is Meal[] {
  return (
    Array.isArray(stored) &&
    stored.length === DEFAULT_MEALS.length &&
    stored.every((meal, index) => (meal as Meal).name === DEFAULT_MEALS[index].name)
  );
}

function mergeByName(stored: unknown): Meal[] {
  if (!Array.isArray(stored)) throw new TypeError('saved meals are not a list');
  const merged = createDefaultMeals();
  stored.forEach((meal: Meal, position) => {
    const entries: unknown = meal.foods;
    if (!Array.isArray(entries)) throw new TypeError(`saved meal ${position + 1} has no entry list`);
    if (entries.length === 0) return;
    if (typeof meal.name !== 'string') throw new TypeError(`saved meal ${position + 1} has no name`);
    const named = NAMED_TARGETS.findIndex((name) => meal.name.includes(name));
    const target = merged[named === -1 ? SNACKS_INDEX : named];
    target.foods = target.foods.concat(entries as MealEntry[]);
  });
  return merged;
}
