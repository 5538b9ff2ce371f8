/**
 * A reference food as the page's own records: as it is chosen and logged (its id is `usda-` and
 * its SR number, so an entry's id tells which reference food it was), and as the copy that
 * "Add to my foods" puts into the food database, a food of the user's own from then on.
 */
import { roundAmount } from '../numberRules';
import { newFoodId, type Food, type Portion } from '../records';
import { sortStoredPortions } from '../stored/storedPortions';
import { REFERENCE_ID_PREFIX, type ReferenceFood } from './referenceFoods';

/** The reference data give every amount per 100 g. */
const REFERENCE_UNIT = 'g';
const REFERENCE_PER = 100;

/** Whether a food's id is a reference food's. A food of the database has "food-" ids instead. */
export function isReferenceFoodId(id: string): boolean {
  return new RegExp(`^${REFERENCE_ID_PREFIX}[0-9]{5}$`).test(id);
}

/**
 * The reference food's measures as portions of its grams, as a food of the page offers them: the
 * reference names some measures twice ("cup" of two cuts), and then the first is kept, as the
 * food editor would keep it; a measure of less than a hundredth of a gram offers nothing.
 */
function portionsOf(food: ReferenceFood): Portion[] {
  return sortStoredPortions(food.portions.map(({ name, grams }) => ({ name, quantity: roundAmount(grams) }))).usable;
}

/**
 * The reference food as a food to choose and log: its own id, unit g, per 100, the four amounts
 * to two decimals, its measures as portions. Calories stay as the reference gives them, 0
 * included: the editor's estimate stands in for calories nobody typed, and these were measured.
 */
export function referenceFoodRecord(food: ReferenceFood): Food {
  const portions = portionsOf(food);
  return {
    id: food.id,
    name: food.name,
    unit: REFERENCE_UNIT,
    macroPer: REFERENCE_PER,
    protein: roundAmount(food.protein),
    carbs: roundAmount(food.carbs),
    fats: roundAmount(food.fats),
    calories: roundAmount(food.calories),
    // A food without measures has no field, as a food of the database that was never given any.
    ...(portions.length === 0 ? {} : { portions }),
  };
}

/**
 * The copy of a reference food that "Add to my foods" adds: a new food id made at `now`, the
 * rest (name, unit, per, the four amounts and the portions) as the record to log has it.
 */
export function ownCopyOfReferenceFood(food: ReferenceFood, now: number = Date.now()): Food {
  return ownCopyOfReferenceRecord(referenceFoodRecord(food), now);
}

/** The same copy made of the record that was chosen (`referenceFoodRecord`'s), as the dialog holds it. */
export function ownCopyOfReferenceRecord(record: Food, now: number = Date.now()): Food {
  const { id: _referenceId, portions, ...rest } = record;
  // A list of its own, so that editing the copy's portions can never reach the record.
  return { ...rest, id: newFoodId(now), ...(portions === undefined ? {} : { portions: portions.map((portion) => ({ ...portion })) }) };
}
