/**
 * "Log again": entries of a past day copied into today's meals. A copy is a new entry, with the
 * same name, unit and amounts and a new id as every added entry has (its food's id and the time
 * of adding), so that it counts for today and removing it touches no other entry.
 */
import { newEntryId } from './records';
import type { MealEntry } from './records';

// An entry's id is its food's id, "-" and the time of adding.
const TIME_OF_ADDING = /-\d+$/;
// Searched in this order, so a name holding both "Breakfast" and "Lunch" goes to Breakfast.
const NAMED_MEALS = ['Breakfast', 'Lunch', 'Dinner'] as const;
const SNACKS_INDEX = 3;

/**
 * Copies of `entries` as added at `now`. Copies made in one go take successive milliseconds, so
 * two copies of one food never share an id.
 */
export function copiesToLogAgain(entries: readonly MealEntry[], now: number): MealEntry[] {
  return entries.map((entry, index) => ({
    id: newEntryId(foodIdOf(entry.id), now + index),
    name: entry.name,
    quantity: entry.quantity,
    unit: entry.unit,
    protein: entry.protein,
    carbs: entry.carbs,
    fats: entry.fats,
    calories: entry.calories,
    // Logged again as it was counted: "2 × slice" again.
    ...(entry.portion === undefined ? {} : { portion: { name: entry.portion.name, count: entry.portion.count } }),
  }));
}

/** The food's id at the front of an entry's id: all of it when it carries no time of adding. */
export function foodIdOf(entryId: string): string {
  return entryId.replace(TIME_OF_ADDING, '');
}

/**
 * The position among today's four meals of the meal that takes the entries of a meal named
 * `name`: the first of Breakfast, Lunch and Dinner that the name contains, else Snacks. Each of
 * the day's four names thus finds its own meal.
 */
export function todaysMealIndexFor(name: string): number {
  const named = NAMED_MEALS.findIndex((meal) => name.includes(meal));
  return named === -1 ? SNACKS_INDEX : named;
}
