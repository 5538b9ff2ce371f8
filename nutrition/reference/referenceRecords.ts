/**
 * A reference food as the page's own records: as it is chosen and logged (its id is `usda-` and
 * its SR number, so an entry's id tells which reference food it was), and as the copy that
 * "Add to my foods" puts into the food database, a food of the user's own from then on.
 */
import { roundAmount } from '../numberRules';
import { newFoodId, type Food } from '../records';
import { REFERENCE_ID_PREFIX, type ReferenceFood } from './referenceFoods';

/** The reference data give every amount per 100 g. */
const REFERENCE_UNIT = 'g';
const REFERENCE_PER = 100;

/** Whether a food's id is a reference food's. A food of the database has "food-" ids instead. */
export function isReferenceFoodId(id: string): boolean {
  return new RegExp(`^${REFERENCE_ID_PREFIX}[0-9]{5}$`).test(id);
}

/**
 * The reference food as a food to choose and log: its own id, unit g, per 100, the four amounts
 * to two decimals. Calories stay as the reference gives them, 0 included: the editor's estimate
 * stands in for calories nobody typed, and these were measured.
 */
export function referenceFoodRecord(food: ReferenceFood): Food {
  return {
    id: food.id,
    name: food.name,
    unit: REFERENCE_UNIT,
    macroPer: REFERENCE_PER,
    protein: roundAmount(food.protein),
    carbs: roundAmount(food.carbs),
    fats: roundAmount(food.fats),
    calories: roundAmount(food.calories),
  };
}

/**
 * The copy of a reference food that "Add to my foods" adds: a new food id made at `now`, the
 * rest as the reference gives it.
 */
export function ownCopyOfReferenceFood(food: ReferenceFood, now: number = Date.now()): Food {
  return { ...referenceFoodRecord(food), id: newFoodId(now) };
}
