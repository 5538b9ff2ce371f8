/**
 * The one step that turns what the three files hold into records every screen can show,
 * whatever JSON sits in them: an amount that is not a finite number counts as 0, a target that
 * is missing or not a number takes its default, a text field holding another kind of value shows
 * that value as text, and a list member that is not a record is left out of view. Each list and
 * record made here remembers the stored value it came from (`storedForm.ts`), so what the page
 * cannot use stays in the file until the user changes that data.
 */
import { DEFAULT_MEALS, DEFAULT_TARGETS } from '../records';
import type { Food, MacroTargets, MealEntry } from '../records';
import type { MealListRepair } from './repairMealList';
import { ENTRY_FIELDS, FOOD_FIELDS, TARGET_FIELDS, isStoredRecord, isUsable } from './storedFields';
import type { FieldKind, StoredRecord } from './storedFields';
import { listFromStored, madeByPage, recordFromStored } from './storedForm';
import { sortStoredPortions, usableEntryPortion } from './storedPortions';
import { usableRecipe } from './storedRecipe';
import type { Stored } from './storedForm';

/** A meal as the state holds it: its entries are stored records as well. */
export type StoredMeal = Stored<{ name: string; foods: Stored<MealEntry>[] }>;

type FieldTable = Readonly<Record<string, FieldKind>>;
type IdGiver = (stored: unknown) => string;

export function usableFoods(stored: unknown): Stored<Food>[] {
  const records = recordsIn(stored);
  const giveId = idGiver(records, 'unidentified-food-');
  return listFromStored(records.map((record) => identified(record, usableFood, giveId)), stored);
}

/**
 * The day's four meals from the repaired list. A kept list, and the four default meals that
 * stand in for an unreadable one, stand for the stored value until the user changes the day; a
 * merged list is new and is saved during the start-up load.
 */
export function usableMeals(repair: MealListRepair, stored: unknown): StoredMeal[] {
  if (repair.outcome === 'unreadable') return listFromStored(emptyDay(), stored);
  const entryLists = repair.meals.map((meal) => recordsIn(meal.foods));
  const giveId = idGiver(entryLists.flat(), 'unidentified-entry-');
  const meals = repair.meals.map((meal, position) => usableMeal(meal, entryLists[position], giveId));
  return repair.outcome === 'kept' ? listFromStored(meals, stored) : meals;
}

export function usableTargets(stored: unknown): Stored<MacroTargets> {
  const record = isStoredRecord(stored) ? stored : {};
  return recordFromStored(usableFields<MacroTargets>(record, TARGET_FIELDS, DEFAULT_TARGETS), stored);
}

/** The day's four meals, empty, as the page makes them. */
export function emptyDay(): StoredMeal[] {
  return DEFAULT_MEALS.map((meal) => madeByPage({ name: meal.name, foods: [] }));
}

function usableMeal(meal: StoredRecord, storedEntries: StoredRecord[], giveId: IdGiver): StoredMeal {
  const entries = storedEntries.map((entry) => identified(entry, usableEntry, giveId));
  return recordFromStored({ name: shownText(meal.name), foods: listFromStored(entries, meal.foods) }, meal);
}

/** The members of a stored list that are records; none when the value is not a list. */
export function recordsIn(stored: unknown): StoredRecord[] {
  return Array.isArray(stored) ? stored.filter(isStoredRecord) : [];
}

/** A food or entry made usable, with the id it goes by in this run. */
function identified<T extends { id: string }>(record: StoredRecord, usableOf: (record: StoredRecord) => T, giveId: IdGiver): Stored<T> {
  const usable = usableOf(record);
  usable.id = giveId(record.id);
  return recordFromStored(usable, record);
}

/**
 * A food's fields as the screens use them. `portions` is there only where the record holds the
 * field, and offers only the usable portions; the list remembers the others, so that they stay
 * in the file when the user changes the food's portions. `recipe` is there only where the record
 * holds one that is a record (`storedRecipe.ts`).
 */
export function usableFood(record: StoredRecord): Food {
  const food = usableFields<Food>(record, FOOD_FIELDS);
  if (Object.hasOwn(record, 'portions')) {
    const { usable, leftOut } = sortStoredPortions(record.portions);
    food.portions = listFromStored(usable, record.portions, leftOut);
  }
  const recipe = Object.hasOwn(record, 'recipe') ? usableRecipe(record.recipe) : undefined;
  if (recipe !== undefined) food.recipe = recipe;
  return food;
}

/** An entry's fields as the screens use them; `portion` only where the record holds a usable one. */
export function usableEntry(record: StoredRecord): MealEntry {
  const entry = usableFields<MealEntry>(record, ENTRY_FIELDS);
  const portion = usableEntryPortion(record.portion);
  if (portion !== undefined) entry.portion = portion;
  return entry;
}

/** The record's known fields in their order, each of its kind; an amount's stand-in is `defaults`' or 0. */
export function usableFields<T>(
  record: StoredRecord,
  fields: FieldTable,
  defaults: Readonly<Record<string, number>> = {},
): T {
  // Built field by field: a database of thousands of foods passes through here at every start.
  const usable: Record<string, unknown> = {};
  for (const name in fields) {
    const kind = fields[name];
    const value = record[name];
    usable[name] = isUsable(kind, value) ? value : kind === 'text' ? shownText(value) : (defaults[name] ?? 0);
  }
  // The field tables hold exactly the fields of T, each of its kind.
  return usable as T;
}

/** A value that is not text, as text: a number or true/false as written, a list or record as JSON, nothing as "". */
export function shownText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === null || value === undefined) return '';
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

/**
 * Foods and entries are changed and removed by id, so one without a text id gets an id of its
 * own for this run; otherwise editing or removing one would touch every other without an id.
 * The made id is never written: the record keeps whatever the file held there.
 */
function idGiver(records: readonly StoredRecord[], prefix: string): IdGiver {
  const taken = new Set(records.map((record) => record.id));
  let next = 1;
  return (stored) => {
    if (typeof stored === 'string') return stored;
    while (taken.has(`${prefix}${next}`)) next += 1;
    const made = `${prefix}${next}`;
    taken.add(made);
    return made;
  };
}
