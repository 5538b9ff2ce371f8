/**
 * Portions: a food measured in slices, cups or pieces, and an entry's amount changed after it
 * was logged. An entry logged in a portion keeps its `quantity` in the food's own unit (the count
 * times the portion's quantity, to two decimals), so every total and file rule reads it as any
 * other entry; its `portion` says only how it was counted.
 */
import { foodIdOf } from './logAgain';
import { formatAmount, makeMealEntry, roundAmount, roundCalories, scalePortion } from './numberRules';
import type { Food, MealEntry, Portion } from './records';
import { MAX_PORTIONS, isPortionAmount, portionNameKey, sortStoredPortions, usableEntryPortion } from './stored/storedPortions';

export { MAX_PORTIONS };

/** The portions a food offers, in its order: none for a food without the field. */
export function offeredPortions(food: Food): Portion[] {
  // A food from the state holds only usable ones already; one from elsewhere is checked here.
  return food.portions === undefined ? [] : sortStoredPortions(food.portions).usable;
}

/** How a portion is offered beside the food's own unit: "slice (28 g)". */
export function portionLabel(portion: Portion, unit: string): string {
  return `${portion.name} (${formatAmount(portion.quantity)} ${unit})`;
}

/** How many of the food's unit `count` portions are: `roundAmount`(count × the portion's quantity). */
export function portionQuantity(portion: Portion, count: number): number {
  return roundAmount(count * portion.quantity);
}

/** The entry that `count` of `portion` of `food` make: an entry of that quantity, which says how it was counted. */
export function makePortionEntry(food: Food, portion: Portion, count: number, now: number = Date.now()): MealEntry {
  return { ...makeMealEntry(food, portionQuantity(portion, count), now), portion: { name: portion.name, count: roundAmount(count) } };
}

/** "2 × slice" for an entry logged in a portion; null for any other. */
export function entryPortionText(entry: MealEntry): string | null {
  const portion = usableEntryPortion(entry.portion);
  return portion === undefined ? null : `${formatAmount(portion.count)} \u00d7 ${portion.name}`;
}

/**
 * Whether a typed quantity or count logs something: above 0. (A negative one, and one of more
 * than two decimals, are refused by the field itself, with the web view's own notice.)
 */
export function isLoggableAmount(amount: number): boolean {
  return Number.isFinite(amount) && amount > 0;
}

// ---- The food editor's portion rows -------------------------------------------------------

/** A portion row as the editor holds it; `kept` is the stored portion it shows, if any. */
export interface PortionRow {
  name: string;
  quantity: number;
  kept?: Portion;
}

export interface PortionRowFaults {
  name?: string;
  quantity?: string;
}

export const PORTION_NAME_MISSING = 'Give the portion a name.';
export const PORTION_NAME_TAKEN = 'Another portion has this name.';
export const PORTION_QUANTITY_FAULT = 'Enter a quantity above 0, with two decimals at most.';

/** What is wrong with each row, by the row's position; an empty record where nothing is. */
export function portionRowFaults(rows: readonly PortionRow[]): PortionRowFaults[] {
  const seen = new Set<string>();
  return rows.map((row) => {
    const faults: PortionRowFaults = {};
    const key = portionNameKey(row.name);
    if (key === '') faults.name = PORTION_NAME_MISSING;
    else if (seen.has(key)) faults.name = PORTION_NAME_TAKEN;
    seen.add(key);
    if (!isPortionAmount(row.quantity)) faults.quantity = PORTION_QUANTITY_FAULT;
    return faults;
  });
}

/**
 * The portions that rows without faults save: a row that still shows its stored portion
 * unchanged saves that very record (fields of other versions included); a changed one keeps
 * those fields too. Names are saved trimmed.
 */
export function portionsFromRows(rows: readonly PortionRow[]): Portion[] {
  return rows.map(({ name, quantity, kept }) => {
    const trimmed = name.trim();
    if (kept !== undefined && kept.name === trimmed && kept.quantity === quantity) return kept;
    return kept === undefined ? { name: trimmed, quantity } : { ...kept, name: trimmed, quantity };
  });
}

// ---- Changing a logged amount --------------------------------------------------------------

/** The food of `foods` an entry was logged from, while it is there. */
export function foodOfEntry(entry: MealEntry, foods: readonly Food[]): Food | undefined {
  const id = foodIdOf(entry.id);
  return id === entry.id ? undefined : foods.find((food) => food.id === id);
}

/** An entry's amount as the edit shows it: its count when logged in a portion, else its quantity. */
export function entryAmount(entry: MealEntry): number {
  return usableEntryPortion(entry.portion)?.count ?? entry.quantity;
}

/** What the edit shows the amount in: the portion's name, or the entry's unit. */
export function entryAmountUnit(entry: MealEntry): string {
  return usableEntryPortion(entry.portion)?.name ?? entry.unit;
}

export type ChangedEntry = { ok: true; entry: MealEntry } | { ok: false; reason: string };

/**
 * The entry with its amount changed to `amount` (a count of its portion, or a quantity of its
 * unit). An entry is a snapshot, so its own amounts are scaled by the new quantity over the old;
 * one logged as 0 holds nothing to scale, and is scaled from its food instead while the food is
 * there in the same unit (and, for a portion, still has it). The id, name, unit and every other
 * field stay.
 */
export function changeEntryAmount(entry: MealEntry, amount: number, food: Food | undefined): ChangedEntry {
  const portion = usableEntryPortion(entry.portion);
  const counted = portion === undefined ? {} : { portion: { ...portion, count: roundAmount(amount) } };
  if (entry.quantity > 0 && Number.isFinite(entry.quantity)) {
    const quantity = portion === undefined ? roundAmount(amount) : roundAmount(amount * (entry.quantity / portion.count));
    const factor = quantity / entry.quantity;
    return {
      ok: true,
      entry: {
        ...entry,
        quantity,
        protein: roundAmount(entry.protein * factor),
        carbs: roundAmount(entry.carbs * factor),
        fats: roundAmount(entry.fats * factor),
        calories: roundCalories(entry.calories * factor),
        ...counted,
      },
    };
  }
  const fromFood = food !== undefined && food.unit === entry.unit && food.macroPer > 0 ? food : undefined;
  const foodPortion =
    portion === undefined || fromFood === undefined
      ? undefined
      : offeredPortions(fromFood).find((offered) => portionNameKey(offered.name) === portionNameKey(portion.name));
  if (fromFood === undefined || (portion !== undefined && foodPortion === undefined)) {
    return {
      ok: false,
      reason: `${entry.name} was logged as 0 ${entry.unit}, so its amounts cannot be scaled, and its food is no longer in the database as it was.`,
    };
  }
  const quantity = foodPortion === undefined ? roundAmount(amount) : portionQuantity(foodPortion, amount);
  const scaled = scalePortion(fromFood, quantity);
  return {
    ok: true,
    entry: {
      ...entry,
      quantity,
      protein: roundAmount(scaled.protein),
      carbs: roundAmount(scaled.carbs),
      fats: roundAmount(scaled.fats),
      calories: scaled.calories,
      ...counted,
    },
  };
}
