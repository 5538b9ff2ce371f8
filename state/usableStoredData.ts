/**
 * The one step at start-up that turns what the three files hold into records every screen can
 * show, whatever JSON sits in them: an amount that is not a finite number counts as 0, a target
 * that is missing or not a number takes its default, a text field holding another kind of value
 * shows that value as text, and a list member that is not a record is left out of view. Each
 * list and record made here remembers the stored value it came from (`storedForm.ts`), so what
 * the page cannot use stays in the file until the user changes that data.
 */
import { DEFAULT_TARGETS, createDefaultMeals } from '../nutrition/records';
import type { Food, MacroTargets, Meal, MealEntry } from '../nutrition/records';
import { ENTRY_FIELDS, FOOD_FIELDS, TARGET_FIELDS, isStoredRecord, isUsable } from '../nutrition/storedFields';
import type { FieldKind } from '../nutrition/storedFields';
import { rememberStoredList, rememberStoredRecord } from '../nutrition/storedForm';
import type { MealListRepair } from './repairMealList';

type StoredRecord = Record<string, unknown>;
type FieldTable = Readonly<Record<string, FieldKind>>;
type IdGiver = (stored: unknown) => string;

export function usableFoods(stored: unknown): Food[] {
  const records = recordsIn(stored);
  const giveId = idGiver(records, 'unidentified-food-');
  return rememberStoredList(records.map((record) => identified<Food>(record, FOOD_FIELDS, giveId)), stored);
}

/**
 * The day's four meals from the repaired list. A kept list, and the four default meals that
 * stand in for an unreadable one, stand for the stored value until the user changes the day; a
 * merged list is new and is saved during the start-up load.
 */
export function usableMeals(repair: MealListRepair, stored: unknown): Meal[] {
  if (repair.outcome === 'unreadable') return rememberStoredList(createDefaultMeals(), stored);
  const storedMeals = repair.meals as unknown as StoredRecord[];
  const entryLists = storedMeals.map((meal) => recordsIn(meal.foods));
  const giveId = idGiver(entryLists.flat(), 'unidentified-entry-');
  const meals = storedMeals.map((meal, position) => usableMeal(meal, entryLists[position], giveId));
  return repair.outcome === 'kept' ? rememberStoredList(meals, stored) : meals;
}

export function usableTargets(stored: unknown): MacroTargets {
  const record = isStoredRecord(stored) ? stored : {};
  return rememberStoredRecord(usableFields<MacroTargets>(record, TARGET_FIELDS, DEFAULT_TARGETS), stored);
}

function usableMeal(meal: StoredRecord, storedEntries: StoredRecord[], giveId: IdGiver): Meal {
  const entries = storedEntries.map((entry) => identified<MealEntry>(entry, ENTRY_FIELDS, giveId));
  return rememberStoredRecord({ name: shownText(meal.name), foods: rememberStoredList(entries, meal.foods) }, meal);
}

/** The members of a stored list that are records; none when the value is not a list. */
function recordsIn(stored: unknown): StoredRecord[] {
  return Array.isArray(stored) ? stored.filter(isStoredRecord) : [];
}

/** A food or entry made usable, with the id it goes by in this run. */
function identified<T extends { id: string }>(record: StoredRecord, fields: FieldTable, giveId: IdGiver): T {
  return rememberStoredRecord({ ...usableFields<T>(record, fields), id: giveId(record.id) }, record);
}

/** The record's known fields in their order, each of its kind; an amount's stand-in is `defaults`' or 0. */
function usableFields<T>(
  record: StoredRecord,
  fields: FieldTable,
  defaults: Readonly<Record<string, number>> = {},
): T {
  // The field tables hold exactly the fields of T, each of its kind.
  return Object.fromEntries(
    Object.entries(fields).map(([name, kind]) => {
      const value = record[name];
      if (isUsable(kind, value)) return [name, value];
      return [name, kind === 'text' ? shownText(value) : (defaults[name] ?? 0)];
    }),
  ) as T;
}

/** A value that is not text, as text: a number or true/false as written, a list or record as JSON, nothing as "". */
function shownText(value: unknown): string {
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
