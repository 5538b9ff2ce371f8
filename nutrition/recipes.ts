/**
 * Recipes: a dish made of foods, kept as a food of the database so that search, Recent, Log
 * again and every file rule treat it as any other. Its `recipe` field holds the ingredients (each
 * a snapshot, as an entry is), the servings and, when weighed, the cooked weight; the food's own
 * fields follow from them here and nowhere else:
 *
 * - its amounts are the sums of the ingredients' amounts;
 * - when the whole dish's weight is known (the cooked weight when given, else the ingredients'
 *   weights when every one is in grams), its unit is "g", its `macroPer` that weight and its one
 *   portion "serving" the weight over the servings: logged by the gram or by the serving through
 *   the ordinary portion rules;
 * - otherwise its unit is "serving" and its `macroPer` the servings, and it has no portions.
 *
 * An entry logged from a recipe is a snapshot like every other, so editing the recipe later
 * changes no entry.
 */
import { changeEntryAmount, makePortionEntry } from './portions';
import { makeMealEntry, roundAmount } from './numberRules';
import type { Food, MacroTotals, MealEntry, Portion, Recipe, RecipeIngredient } from './records';
import { foodIdOf } from './logAgain';
import { isPortionAmount, usableEntryPortion } from './stored/storedPortions';

/** The name of the portion in which a recipe weighed as a whole is logged by the serving. */
export const SERVING_PORTION = 'serving';
/** A recipe's unit while its whole weight is not known. */
export const SERVING_UNIT = 'serving';
export const WEIGHT_UNIT = 'g';

/** The ingredient that `amount` of `food` makes: of its unit, or a count of `portion`. */
export function ingredientFromFood(food: Food, amount: number, portion?: Portion): RecipeIngredient {
  const entry = portion === undefined ? makeMealEntry(food, amount, 0) : makePortionEntry(food, portion, amount, 0);
  return ingredientOf(food.id, entry);
}

/** The ingredient that a logged entry stands for: its very amounts, from its food's id. */
export function ingredientFromEntry(entry: MealEntry): RecipeIngredient {
  return ingredientOf(foodIdOf(entry.id), entry);
}

function ingredientOf(foodId: string, entry: MealEntry): RecipeIngredient {
  const portion = usableEntryPortion(entry.portion);
  return {
    foodId,
    name: entry.name,
    quantity: entry.quantity,
    unit: entry.unit,
    protein: entry.protein,
    carbs: entry.carbs,
    fats: entry.fats,
    calories: entry.calories,
    ...(portion === undefined ? {} : { portion: { name: portion.name, count: portion.count } }),
  };
}

/**
 * The ingredient with its amount changed to `amount` (a count of its portion, or a quantity of
 * its unit), by the rule that changes a logged entry's amount: its own amounts scaled, or its
 * food's while it was taken as 0. Every other field stays.
 */
export function changeIngredientAmount(
  ingredient: RecipeIngredient,
  amount: number,
  food: Food | undefined,
): { ok: true; ingredient: RecipeIngredient } | { ok: false; reason: string } {
  const asEntry: MealEntry = { ...ingredient, id: ingredient.foodId };
  const changed = changeEntryAmount(asEntry, amount, food);
  if (!changed.ok) return changed;
  const { id: _id, ...fields } = changed.entry as MealEntry & { foodId: string };
  return { ok: true, ingredient: { ...fields, foodId: ingredient.foodId } };
}

/** The grams an ingredient weighs, where its unit says: only an ingredient in grams tells. */
export function ingredientWeight(ingredient: RecipeIngredient): number | undefined {
  return ingredient.unit === WEIGHT_UNIT && countable(ingredient.quantity) > 0 ? countable(ingredient.quantity) : undefined;
}

/** The sums of the ingredients' amounts, each to two decimals (a food's calories keep two as well). */
export function recipeTotals(ingredients: readonly RecipeIngredient[]): MacroTotals {
  const sums = { protein: 0, carbs: 0, fats: 0, calories: 0 };
  for (const ingredient of ingredients) {
    sums.protein += countable(ingredient.protein);
    sums.carbs += countable(ingredient.carbs);
    sums.fats += countable(ingredient.fats);
    sums.calories += countable(ingredient.calories);
  }
  return {
    protein: roundAmount(sums.protein),
    carbs: roundAmount(sums.carbs),
    fats: roundAmount(sums.fats),
    calories: roundAmount(sums.calories),
  };
}

/** How many servings the recipe makes: its own count when usable (above 0, two decimals at most), else 1. */
export function recipeServings(recipe: Recipe): number {
  return isPortionAmount(recipe.servings) ? recipe.servings : 1;
}

/**
 * The whole dish's weight in grams, when known: the cooked weight when given, else the sum of
 * the ingredients' weights when there are ingredients and every one of them is in grams.
 */
export function wholeWeight(recipe: Recipe): number | undefined {
  if (isPortionAmount(recipe.cookedQuantity)) return recipe.cookedQuantity;
  const ingredients = ingredientsOf(recipe);
  if (ingredients.length === 0) return undefined;
  let sum = 0;
  for (const ingredient of ingredients) {
    const weight = ingredientWeight(ingredient);
    if (weight === undefined) return undefined;
    sum += weight;
  }
  const rounded = roundAmount(sum);
  return rounded > 0 ? rounded : undefined;
}

/** The amounts in one serving: the totals over the servings. */
export function perServing(recipe: Recipe): MacroTotals {
  return scaled(recipeTotals(ingredientsOf(recipe)), 1 / recipeServings(recipe));
}

/** The amounts in 100 g of the dish; none while its whole weight is not known. */
export function perHundredGrams(recipe: Recipe): MacroTotals | undefined {
  const weight = wholeWeight(recipe);
  return weight === undefined ? undefined : scaled(recipeTotals(ingredientsOf(recipe)), 100 / weight);
}

/** The fields of a recipe's food that follow from its recipe (see the module's comment). */
export type RecipeFoodFields = Pick<Food, 'unit' | 'macroPer' | 'protein' | 'carbs' | 'fats' | 'calories'> & {
  portions: Portion[];
};

export function recipeFoodFields(recipe: Recipe): RecipeFoodFields {
  const totals = recipeTotals(ingredientsOf(recipe));
  const servings = recipeServings(recipe);
  const weight = wholeWeight(recipe);
  if (weight === undefined) return { unit: SERVING_UNIT, macroPer: servings, ...totals, portions: [] };
  const serving = roundAmount(weight / servings);
  return {
    unit: WEIGHT_UNIT,
    macroPer: weight,
    ...totals,
    // A serving too small to be written in hundredths of a gram is logged by weight only.
    portions: serving > 0 ? [{ name: SERVING_PORTION, quantity: serving }] : [],
  };
}

/**
 * The recipe's food: `id` and `name` as given, its other fields from the recipe. A food it
 * replaces keeps every field the recipe does not decide.
 */
export function makeRecipeFood(base: Pick<Food, 'id' | 'name'> & Partial<Food>, recipe: Recipe): Food {
  return { ...base, ...recipeFoodFields(recipe), recipe };
}

/**
 * Whether a food's own fields are those its recipe gives. A hand edit, or another version, may
 * leave a recipe whose food says otherwise; such a food is logged as its fields say, and the
 * editor tells the user that saving works them out anew.
 */
export function recipeAddsUp(food: Food): boolean {
  if (food.recipe === undefined) return true;
  const expected = recipeFoodFields(food.recipe);
  const portions = food.portions ?? [];
  return (
    food.unit === expected.unit &&
    food.macroPer === expected.macroPer &&
    food.protein === expected.protein &&
    food.carbs === expected.carbs &&
    food.fats === expected.fats &&
    food.calories === expected.calories &&
    portions.length === expected.portions.length &&
    portions.every((portion, index) => portion.name === expected.portions[index].name && portion.quantity === expected.portions[index].quantity)
  );
}

/** The recipe that a meal's entries make: one ingredient each, one serving. */
export function recipeFromEntries(entries: readonly MealEntry[]): Recipe {
  return { ingredients: entries.map(ingredientFromEntry), servings: 1 };
}

function ingredientsOf(recipe: Recipe): readonly RecipeIngredient[] {
  return Array.isArray(recipe.ingredients) ? recipe.ingredients : [];
}

function scaled(totals: MacroTotals, factor: number): MacroTotals {
  return {
    protein: roundAmount(totals.protein * factor),
    carbs: roundAmount(totals.carbs * factor),
    fats: roundAmount(totals.fats * factor),
    calories: roundAmount(totals.calories * factor),
  };
}

function countable(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/** An ingredient's amount as the editor shows it: its count when taken in a portion, else its quantity. */
export function ingredientAmount(ingredient: RecipeIngredient): number {
  return usableEntryPortion(ingredient.portion)?.count ?? ingredient.quantity;
}

/** What the editor shows an ingredient's amount in: its portion's name, or its unit. */
export function ingredientAmountUnit(ingredient: RecipeIngredient): string {
  return usableEntryPortion(ingredient.portion)?.name ?? ingredient.unit;
}
