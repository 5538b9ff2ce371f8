/**
 * The records that the whole page passes around and stores, the constants they start from,
 * and the two identifier rules. Every number in a stored record is a finite double; the rules
 * that make and show those numbers live in `numberRules.ts`.
 */

/** One food of the food database; its four amounts describe `macroPer` units of the food. */
export interface Food {
  id: string;
  name: string;
  unit: string;
  macroPer: number;
  protein: number;
  carbs: number;
  fats: number;
  calories: number;
  /**
   * Other measures of the food, each as much of `unit` as one of it holds ("slice", 28 g). Only
   * a food that has been given some holds the field; see `portions.ts` for what is offered.
   */
  portions?: Portion[];
  /**
   * Only on a recipe: the foods it is made of. The food's own unit, `macroPer`, amounts and
   * portions follow from it (see `recipes.ts`), so it is logged as any other food.
   */
  recipe?: Recipe;
}

/**
 * A dish made of foods. `servings` is how many servings the whole dish makes; `cookedQuantity`,
 * when known, the whole dish's weight in grams once cooked.
 */
export interface Recipe {
  ingredients: RecipeIngredient[];
  servings: number;
  cookedQuantity?: number;
}

/**
 * One food of a recipe, a snapshot taken when it was added, as an entry is: editing or deleting
 * its food later changes no recipe. `foodId` names the food it was taken from.
 */
export interface RecipeIngredient {
  foodId: string;
  name: string;
  quantity: number;
  unit: string;
  protein: number;
  carbs: number;
  fats: number;
  calories: number;
  portion?: EntryPortion;
}

/** One named measure of a food: `quantity` of the food's own unit. */
export interface Portion {
  name: string;
  quantity: number;
}

/** How an entry logged in a portion was counted: `count` of the food's portion `name`. */
export interface EntryPortion {
  name: string;
  count: number;
}

/**
 * One logged portion: a snapshot taken when it was added. It refers to its food only through
 * the prefix of its `id`, so editing or deleting the food later changes no entry.
 */
export interface MealEntry {
  id: string;
  name: string;
  quantity: number;
  unit: string;
  protein: number;
  carbs: number;
  fats: number;
  /** A whole number. */
  calories: number;
  /**
   * Only on an entry logged in one of its food's portions. `quantity` is still in `unit` (the
   * count times the portion's quantity), so every total reads the entry as any other.
   */
  portion?: EntryPortion;
}

/** One meal of the day, addressed by its position; `foods` holds entries, not foods. */
export interface Meal {
  name: string;
  foods: MealEntry[];
}

/** Daily targets: amounts in grams (two decimals at most), calories a whole number. */
export interface MacroTargets {
  protein: number;
  carbs: number;
  fats: number;
  calories: number;
}

/** Sums over entries, computed on demand and never stored; same precision as the targets. */
export interface MacroTotals {
  protein: number;
  carbs: number;
  fats: number;
  calories: number;
}

/** A unit a food can have: `value` is stored and shown next to amounts, `label` is offered. */
export interface UnitOption {
  value: string;
  label: string;
}

/**
 * The calories stay 1918 rather than the 1920 that the three amounts would estimate: that is
 * the figure a first start shows until the user saves goals.
 */
export const DEFAULT_TARGETS: Readonly<MacroTargets> = Object.freeze({
  protein: 96,
  carbs: 240,
  fats: 64,
  calories: 1918,
});

/**
 * The template of the day's four meals. It is frozen all the way down because it must never
 * be handed out: whoever needs default meals calls `createDefaultMeals()`.
 */
export const DEFAULT_MEALS: ReadonlyArray<Readonly<{ name: string; foods: readonly MealEntry[] }>> =
  Object.freeze(
    ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name) =>
      Object.freeze({ name, foods: Object.freeze([] as MealEntry[]) }),
    ),
  );

/** The units in the order in which the food editor offers them. */
export const UNIT_OPTIONS: ReadonlyArray<Readonly<UnitOption>> = Object.freeze([
  Object.freeze({ value: 'g', label: 'grams (g)' }),
  Object.freeze({ value: 'ml', label: 'milliliters (ml)' }),
  Object.freeze({ value: 'serving', label: 'serving' }),
  Object.freeze({ value: 'piece', label: 'piece' }),
  Object.freeze({ value: 'tbsp', label: 'tbsp' }),
]);

/** Four new meals with the template's names, each with a new empty entry list. */
export function createDefaultMeals(): Meal[] {
  return DEFAULT_MEALS.map((meal) => ({ name: meal.name, foods: [] }));
}

/** "food-" and the creation time in whole milliseconds since 1970 (UTC). */
export function newFoodId(now: number = Date.now()): string {
  return `food-${wholeMilliseconds(now)}`;
}

/**
 * The food's id, "-" and the time of adding in whole milliseconds. Two entries of one food
 * added within the same millisecond share an id; removal by id then removes both.
 */
export function newEntryId(foodId: string, now: number = Date.now()): string {
  return `${foodId}-${wholeMilliseconds(now)}`;
}

/**
 * What a quick add's entry id begins with, where other entries have their food's id. A food's id
 * begins with "food-", so no quick add is ever taken for a food of the database.
 */
export const QUICK_ADD_ID_PREFIX = 'quick-add';
/** A quick add's name when none is typed. */
export const QUICK_ADD_NAME = 'Quick add';
/** A quick add is logged as one of this unit, so that the meal card shows "1 serving". */
export const QUICK_ADD_UNIT = 'serving';

/**
 * "quick-add-" and the time of adding in whole milliseconds, moved on by a millisecond at a time
 * past any id that `takenIds` already holds. Removal goes by id, so two quick adds in one
 * millisecond must not share one; the time the diary dates the entry by moves by that much only.
 */
export function newQuickAddEntryId(takenIds: ReadonlySet<string>, now: number = Date.now()): string {
  let time = Math.floor(now);
  while (takenIds.has(newEntryId(QUICK_ADD_ID_PREFIX, time))) time += 1;
  return newEntryId(QUICK_ADD_ID_PREFIX, time);
}

function wholeMilliseconds(now: number): string {
  return String(Math.floor(now));
}
