/**
 * The foods logged lately, offered in the add-food dialog before anything is searched. An entry
 * names its food only through its id (the food's id, "-" and the time of adding), so that is
 * what the rule reads; an entry whose food is no longer in the database offers nothing.
 */
import { timeOfAdding } from './dayRecord';
import { foodIdOf } from './logAgain';
import type { Food, Meal } from './records';

/** How many foods the list offers at most. */
export const RECENT_FOODS_LIMIT = 8;

/** A past day as this rule reads it: its meals with their entries. */
export interface DayOfMeals {
  meals: readonly Meal[];
}

/**
 * The foods of `foods` most recently logged in today's meals and the past days, newest first,
 * each once (at its latest entry), at most `limit`. Entries added in one millisecond keep the
 * order in which they are given: today's meals first, then the past days in their order.
 * `otherFood` finds the foods of ids that are not in `foods` (the reference foods'), asked once
 * per id.
 */
export function recentFoods(
  foods: readonly Food[],
  todayMeals: readonly Meal[],
  pastDays: Iterable<DayOfMeals>,
  limit: number = RECENT_FOODS_LIMIT,
  otherFood: (foodId: string) => Food | undefined = () => undefined,
): Food[] {
  const foodById = new Map<string, Food | undefined>();
  // The first of two foods with one id, as the dialog's choice finds it.
  for (const food of foods) if (!foodById.has(food.id)) foodById.set(food.id, food);
  const foodOf = (foodId: string) => {
    if (!foodById.has(foodId)) foodById.set(foodId, otherFood(foodId));
    return foodById.get(foodId);
  };

  const lastAdded = new Map<string, number>();
  const count = (meals: readonly Meal[]) => {
    for (const meal of meals) {
      for (const entry of meal.foods) {
        const added = timeOfAdding(entry.id);
        const foodId = foodIdOf(entry.id);
        if (added === null || foodOf(foodId) === undefined) continue;
        if (added > (lastAdded.get(foodId) ?? -1)) lastAdded.set(foodId, added);
      }
    }
  };
  count(todayMeals);
  for (const day of pastDays) count(day.meals);

  return [...lastAdded]
    .sort(([, a], [, b]) => b - a)
    .slice(0, limit)
    .map(([foodId]) => foodById.get(foodId)!);
}
