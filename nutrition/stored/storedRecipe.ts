/**
 * What the page can use of a food's stored `recipe`. A hand edit, an older or a newer version may
 * leave anything there: a value that is no record makes the food no recipe (it is logged as its
 * own fields say); a recipe's ingredients that are no records are not shown; a field of the wrong
 * kind is shown as the other stored records' are (an amount as 0, a text as text); servings that
 * are not above 0 count as 1, and a cooked weight that is not above 0 as none. The food's own
 * fields are never worked out anew on reading: the file keeps them as it holds them.
 */
import type { Recipe, RecipeIngredient } from '../records';
import { isStoredRecord, isUsable } from './storedFields';
import type { FieldKind, StoredRecord } from './storedFields';
import { listFromStored, recordFromStored } from './storedForm';
import { isPortionAmount, usableEntryPortion } from './storedPortions';
// Called, not referenced, at load: that module reads recipes through this one in turn.
import { usableFields } from './usableStoredData';

const INGREDIENT_FIELDS: Readonly<Record<string, FieldKind>> = Object.freeze({
  foodId: 'text',
  name: 'text',
  quantity: 'amount',
  unit: 'text',
  protein: 'amount',
  carbs: 'amount',
  fats: 'amount',
  calories: 'amount',
});

/** The recipe a stored value holds; none when it is not a record. */
export function usableRecipe(stored: unknown): Recipe | undefined {
  if (!isStoredRecord(stored)) return undefined;
  const members: unknown[] = Array.isArray(stored.ingredients) ? stored.ingredients : [];
  const records = members.filter(isStoredRecord);
  const ingredients = records.map((record) => recordFromStored(usableIngredient(record), record));
  const recipe: Recipe = {
    ingredients: listFromStored(ingredients, stored.ingredients, members.filter((member) => !isStoredRecord(member))),
    servings: isPortionAmount(stored.servings) ? stored.servings : 1,
  };
  if (isPortionAmount(stored.cookedQuantity)) recipe.cookedQuantity = stored.cookedQuantity;
  return recordFromStored(recipe, stored);
}

function usableIngredient(record: StoredRecord): RecipeIngredient {
  const ingredient = usableFields<RecipeIngredient>(record, INGREDIENT_FIELDS);
  const portion = usableEntryPortion(record.portion);
  if (portion !== undefined) ingredient.portion = portion;
  return ingredient;
}

/**
 * The pieces of a stored `recipe` that the page cannot use, so that a change that would drop one
 * keeps the file's previous value beside it first: the whole value when it is no record, else
 * each field it does not know, each field of the wrong kind and each ingredient that is no
 * record, and of each ingredient the fields it does not know or cannot use.
 */
export function recipeUnusableParts(stored: unknown): unknown[] {
  if (!isStoredRecord(stored)) return [stored];
  const parts: unknown[] = [];
  for (const [field, value] of Object.entries(stored)) {
    if (field === 'ingredients') {
      if (!Array.isArray(value)) parts.push({ ingredients: value });
      else for (const member of value) parts.push(...ingredientParts(member));
    } else if (field === 'servings' || field === 'cookedQuantity') {
      if (!isPortionAmount(value)) parts.push({ [field]: value });
    } else {
      parts.push({ [field]: value });
    }
  }
  return parts;
}

function ingredientParts(member: unknown): unknown[] {
  if (!isStoredRecord(member)) return [member];
  const parts: unknown[] = [];
  for (const [field, value] of Object.entries(member)) {
    if (field === 'portion') {
      if (usableEntryPortion(value) === undefined) parts.push({ portion: value });
    } else if (!Object.hasOwn(INGREDIENT_FIELDS, field) || !isUsable(INGREDIENT_FIELDS[field], value)) {
      parts.push({ [field]: value });
    }
  }
  return parts;
}
