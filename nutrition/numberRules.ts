/**
 * Every number rule of the page: rounding, number texts, the progress percentage, the calorie
 * estimate, portion scaling, totals, normalising records before they are stored, and reading
 * typed numbers. The same values are rounded, stored, summed and shown in several places, so
 * each screen uses these functions and no rounding of its own.
 *
 * Every function is total. Records read back from a file may have been edited by hand, so
 * wherever a record's field is read, a field that is not a finite number (missing, text, null,
 * NaN, an infinity) counts as 0: totals of any stored data are never NaN, and nothing this
 * module makes for a record (portions, entries, normalised foods and targets) is infinite.
 */
import { newEntryId } from './records';
import type { Food, Meal, MacroTargets, MacroTotals, MealEntry } from './records';
import { isStoredRecord } from './stored/storedFields';

/** A number as a form field may hold it: typed text, a number, or nothing. */
export type TypedNumber = number | string | null | undefined;

/** The food editor's values: texts as typed (or numbers already read), with id, name and unit. */
export interface TypedFood {
  id: string;
  name: string;
  unit: string;
  macroPer?: TypedNumber;
  protein?: TypedNumber;
  carbs?: TypedNumber;
  fats?: TypedNumber;
  calories?: TypedNumber;
}

/** Targets as a form may hold them; a plain `MacroTargets` fits. */
export type TypedTargets = { [Field in keyof MacroTargets]?: TypedNumber };

/**
 * `twoDecimalText(x: number): string`: x with two decimals, rounded on the exact binary value
 * of the double with exact ties away from zero (0.125 → "0.13", while 1.005, held just below,
 * → "1.00"). A negative x keeps its sign even when it rounds to zero ("-0.00"); negative zero
 * gives "0.00". Magnitudes of 10^21 and more (and NaN, infinities) give `numberText(x)`.
 *
 * `toFixed` is required by the language to pick the integer n for which n / 100 - x is nearest
 * to zero, on x's exact value, taking the larger n on a tie; on the magnitude that is exactly
 * "ties away from zero". A ties-to-even format would give "0.12" for 0.125.
 */
export function twoDecimalText(x: number): string {
  const magnitude = Math.abs(x);
  if (!(magnitude < 1e21)) return numberText(x);
  const digits = magnitude.toFixed(2);
  return x < 0 ? `-${digits}` : digits;
}

/**
 * `roundAmount(x: number): number`: the two-decimal text of x read back as the nearest double,
 * so the result is the double nearest to a whole number of hundredths (1.005 → 1, 0.1 + 0.2 →
 * 0.3, -0.001 → -0). Idempotent; magnitudes of 10^21 and more are left unchanged.
 */
export function roundAmount(x: number): number {
  return Number(twoDecimalText(x));
}

/**
 * `roundCalories(x: number): number`: the nearest whole number, halves toward +∞ (2.5 → 3,
 * -2.5 → -2, -0.5 → -0, 0.49999999999999994 → 0).
 *
 * Written out rather than left to `Math.round`: some engines' compiled fast paths compute
 * floor(x + 0.5), whose addition rounds 0.49999999999999994 up to 1. Here the fraction
 * x - floor(x) is exact for every x of magnitude 1 or more, and for x in (-1, 0) it can only
 * round to 0.5 when the true value lies above 0.5, where the answer is zero all the same.
 */
export function roundCalories(x: number): number {
  if (!Number.isFinite(x)) return x;
  const floor = Math.floor(x);
  const rounded = x - floor >= 0.5 ? floor + 1 : floor;
  // x in [-0.5, 0) rounds to negative zero, as the language's own rounding does.
  return rounded === 0 && x < 0 ? -0 : rounded;
}

/**
 * `formatAmount(x: number): string`: how amounts and quantities are shown: the two-decimal
 * text without a final zero decimal, or without both decimals and the point ("10", "0.5",
 * "12.35", negative zero → "0"). Magnitudes of 10^21 and more are shown by `numberText`, whose
 * exponent form must keep its zeros.
 */
export function formatAmount(x: number): string {
  const text = twoDecimalText(x);
  if (!(Math.abs(x) < 1e21)) return text;
  if (text.endsWith('.00')) return text.slice(0, -3);
  if (text.endsWith('0')) return text.slice(0, -1);
  return text;
}

/**
 * `numberText(x: number): string`: the shortest digits that read back as x, plain up to 21
 * integer digits and down to 0.000001, exponent form ("1e-7", "1.5e+21") beyond; negative zero
 * gives "0". This is exactly the language's own number-to-text conversion.
 */
export function numberText(x: number): string {
  return String(x);
}

/**
 * `progressPercent(current: number, target: number): number`: a whole percentage from 0 to
 * 100 for a progress bar's width. The quotient is formed first, then ×100 and `roundCalories`,
 * then capped at 100 (so a positive current over a 0 target is 100). 0 over 0, a negative
 * quotient and anything else that is not a positive number give 0.
 */
export function progressPercent(current: number, target: number): number {
  const percent = Math.min(roundCalories((current / target) * 100), 100);
  return percent > 0 ? percent : 0;
}

/**
 * `estimateCalories(protein: number, carbs: number, fats: number): number`: 4 kcal per gram of
 * protein and of carbohydrate and 9 per gram of fat, added in that order, kept to two decimals
 * (96, 240, 64 → 1920; 10.1, 0, 0 → 40.4).
 */
export function estimateCalories(protein: number, carbs: number, fats: number): number {
  return roundAmount(protein * 4 + carbs * 4 + fats * 9);
}

/**
 * `scalePortion(food: Food, quantity?: number): MacroTotals`: the amounts of `quantity` units
 * of the food. The factor quantity / macroPer is formed first and each amount multiplied by
 * it; amounts are kept to two decimals, calories rounded to a whole number. A quantity that
 * is not given (or not a finite number) counts as 0. A factor that is not finite (a food whose
 * `macroPer` is 0) gives a zero portion, so no infinity or NaN can reach an entry.
 */
export function scalePortion(food: Food, quantity?: number): MacroTotals {
  const factor = countable(quantity) / countable(food.macroPer);
  if (!Number.isFinite(factor)) return zeroTotals();
  const scaled = (amount: unknown) => countable(countable(amount) * factor);
  return {
    protein: roundAmount(scaled(food.protein)),
    carbs: roundAmount(scaled(food.carbs)),
    fats: roundAmount(scaled(food.fats)),
    calories: roundCalories(scaled(food.calories)),
  };
}

/**
 * `makeMealEntry(food: Food, quantity: number, now: number = Date.now()): MealEntry`: the entry
 * logged when a portion is added: id from the food's id and `now`, name and unit copied, the
 * quantity to two decimals, and the `scalePortion` amounts (exactly what the dialog shows).
 */
export function makeMealEntry(food: Food, quantity: number, now: number = Date.now()): MealEntry {
  const portion = scalePortion(food, quantity);
  return {
    id: newEntryId(food.id, now),
    name: food.name,
    quantity: roundAmount(countable(quantity)),
    unit: food.unit,
    protein: roundAmount(portion.protein),
    carbs: roundAmount(portion.carbs),
    fats: roundAmount(portion.fats),
    calories: portion.calories,
  };
}

/**
 * `mealTotals(meal: Meal): MacroTotals`: the entries' own values summed in list order, then
 * amounts to two decimals and calories to a whole number. A meal without an entry list, an
 * entry that is not a record and a field that is not a finite number add nothing.
 */
export function mealTotals(meal: Meal): MacroTotals {
  return totalsOf(entriesOf(meal));
}

/**
 * `dayTotals(meals: readonly Meal[]): MacroTotals`: the same over every entry of every meal,
 * meal by meal; it sums the entries' own values and rounds once at the end, so it can differ
 * from the sum of the rounded meal totals.
 */
export function dayTotals(meals: readonly Meal[]): MacroTotals {
  const list: readonly unknown[] = Array.isArray(meals) ? meals : [];
  return totalsOf(list.flatMap(entriesOf));
}

/**
 * `normalizeFood(typed: TypedFood): Food`: the food as the editor stores it, fields in record
 * order. Each number is read by `readTypedNumber` when it is text (an empty or missing field
 * counts as 0) and rounded by `roundAmount`. Calories typed as 0 or left empty become
 * `estimateCalories` of the protein, carbs and fats as typed, before their own rounding.
 */
export function normalizeFood(typed: TypedFood): Food {
  const macroPer = typedValue(typed.macroPer);
  const protein = typedValue(typed.protein);
  const carbs = typedValue(typed.carbs);
  const fats = typedValue(typed.fats);
  const typedCalories = typedValue(typed.calories);
  const calories = typedCalories === 0 ? estimateCalories(protein, carbs, fats) : typedCalories;
  return {
    id: typed.id,
    name: typed.name,
    unit: typed.unit,
    macroPer: roundAmount(macroPer),
    protein: roundAmount(protein),
    carbs: roundAmount(carbs),
    fats: roundAmount(fats),
    // Huge typed amounts can overflow the estimate; a stored number must stay finite.
    calories: countable(roundAmount(calories)),
  };
}

/**
 * `normalizeTargets(targets: TypedTargets): MacroTargets`: amounts to two decimals, calories
 * to a whole number; text is read by `readTypedNumber`, anything else not finite counts as 0.
 */
export function normalizeTargets(targets: TypedTargets): MacroTargets {
  return {
    protein: roundAmount(typedValue(targets.protein)),
    carbs: roundAmount(typedValue(targets.carbs)),
    fats: roundAmount(typedValue(targets.fats)),
    calories: roundCalories(typedValue(targets.calories)),
  };
}

// A decimal number with an optional sign, fraction and exponent, as a number field holds it.
const DECIMAL_NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/**
 * `readsAsNumber(text: string | null | undefined): boolean`: whether a field's text, without its
 * surrounding spaces, is a decimal number with optional sign, fraction and exponent. Empty text
 * does not read as a number; text too large for a double (1e400) does, and reads as infinite.
 */
export function readsAsNumber(text: string | null | undefined): boolean {
  return DECIMAL_NUMBER.test((text ?? '').trim());
}

/**
 * `readTypedNumber(text: string | null | undefined): number`: the number in a field's text.
 * Text that does not read as a number (`readsAsNumber`), the empty text among it, gives 0;
 * otherwise the nearest double. Text too large for a double reads as infinite and gives 0, so
 * no infinity reaches a record.
 */
export function readTypedNumber(text: string | null | undefined): number {
  const trimmed = (text ?? '').trim();
  return readsAsNumber(trimmed) ? countable(Number(trimmed)) : 0;
}

function typedValue(value: unknown): number {
  return typeof value === 'string' ? readTypedNumber(value) : countable(value);
}

/** A field's value as it counts in a rule: itself when a finite number, else 0. */
function countable(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/** `zeroTotals(): MacroTotals`: four zeros, a fresh record each time: what no portion amounts to. */
export function zeroTotals(): MacroTotals {
  return { protein: 0, carbs: 0, fats: 0, calories: 0 };
}

function entriesOf(meal: unknown): readonly unknown[] {
  const entries = isStoredRecord(meal) ? meal.foods : undefined;
  return Array.isArray(entries) ? entries : [];
}

function totalsOf(entries: readonly unknown[]): MacroTotals {
  const sums = zeroTotals();
  for (const entry of entries) {
    if (!isStoredRecord(entry)) continue;
    sums.protein += countable(entry.protein);
    sums.carbs += countable(entry.carbs);
    sums.fats += countable(entry.fats);
    sums.calories += countable(entry.calories);
  }
  return {
    protein: roundAmount(sums.protein),
    carbs: roundAmount(sums.carbs),
    fats: roundAmount(sums.fats),
    calories: roundCalories(sums.calories),
  };
}
