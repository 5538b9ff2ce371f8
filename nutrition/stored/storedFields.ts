/**
 * What each stored record's fields must hold for the page to use them, and what a stored value
 * holds beyond that. The three files may come from an older version, a hand edit or a sync tool,
 * so any JSON value can sit in any field; the page shows such data soundly (see
 * `usableStoredData.ts`) and keeps what it cannot use, in the records it writes back
 * (`storedForm.ts`) or in a copy beside the file (see `../storage.ts`).
 */
import { isCalendarDate } from '../calendarDates';
import { DEFAULT_MEALS } from '../records';
import { sortStoredPortions, usableEntryPortion } from './storedPortions';
import { recipeUnusableParts } from './storedRecipe';

export type FieldKind = 'text' | 'amount';

export const FOOD_FIELDS: Readonly<Record<string, FieldKind>> = Object.freeze({
  id: 'text',
  name: 'text',
  unit: 'text',
  macroPer: 'amount',
  protein: 'amount',
  carbs: 'amount',
  fats: 'amount',
  calories: 'amount',
});

export const ENTRY_FIELDS: Readonly<Record<string, FieldKind>> = Object.freeze({
  id: 'text',
  name: 'text',
  quantity: 'amount',
  unit: 'text',
  protein: 'amount',
  carbs: 'amount',
  fats: 'amount',
  calories: 'amount',
});

export const TARGET_FIELDS: Readonly<Record<string, FieldKind>> = Object.freeze({
  protein: 'amount',
  carbs: 'amount',
  fats: 'amount',
  calories: 'amount',
});

/**
 * Fields that a record may hold or go without (a record without one is as the first versions
 * wrote it), each with the pieces of its stored value that the page cannot use.
 */
type OptionalFieldParts = Readonly<Record<string, (stored: unknown) => readonly unknown[]>>;

// Called, not referenced, at load: the portion rules import this module in turn.
const OPTIONAL_FOOD_FIELDS: OptionalFieldParts = Object.freeze({
  portions: (stored: unknown) => (Array.isArray(stored) ? sortStoredPortions(stored).leftOut : [stored]),
  recipe: (stored: unknown) => recipeUnusableParts(stored),
});

const OPTIONAL_ENTRY_FIELDS: OptionalFieldParts = Object.freeze({
  portion: (stored: unknown) => (usableEntryPortion(stored) === undefined ? [stored] : []),
});

const DAY_MEAL_NAMES: readonly unknown[] = DEFAULT_MEALS.map((meal) => meal.name);

/** A JSON object as stored: any field may hold any value. */
export type StoredRecord = Record<string, unknown>;

/** A JSON object: the only kind of value that can be a record. */
export function isStoredRecord(value: unknown): value is StoredRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function isUsable(kind: FieldKind, value: unknown): boolean {
  return kind === 'text' ? typeof value === 'string' : typeof value === 'number' && Number.isFinite(value);
}

/**
 * The pieces of a stored value under `key` ("foods", "meals", "targets", or the "days" of a month
 * of the diary) that the page cannot use, each as a text that is equal for equal pieces, wherever
 * they sit: a value that is not a list (or, for the targets, not a record), a list member that is
 * not a record, a field of the wrong kind, a field the page does not know, a name of today's
 * meals other than the day's four. Pieces that hold no text and no number (null, true, an empty
 * list) are left out unless they are a field of their own. The loaders take null, false, 0 and
 * the empty text for "nothing stored".
 */
export function unusableParts(key: string, value: unknown): string[] {
  if (!value) return [];
  const parts: string[] = [];
  const keep = (field: string, piece: unknown) => parts.push(pieceText(field, piece));
  const keepIfItHoldsData = (field: string, piece: unknown) => {
    if (holdsTextOrNumber(piece)) keep(field, piece);
  };
  const recordParts = (record: StoredRecord, fields: Readonly<Record<string, FieldKind>>) => {
    const optional = fields === FOOD_FIELDS ? OPTIONAL_FOOD_FIELDS : fields === ENTRY_FIELDS ? OPTIONAL_ENTRY_FIELDS : {};
    for (const [field, piece] of Object.entries(record)) {
      const kind = Object.hasOwn(fields, field) ? fields[field] : undefined;
      if (Object.hasOwn(optional, field)) for (const part of optional[field](piece)) keepIfItHoldsData(field, part);
      else if (kind === undefined) keep(field, piece);
      else if (!isUsable(kind, piece)) keepIfItHoldsData(field, piece);
    }
  };
  const listParts = (list: readonly unknown[], fields: Readonly<Record<string, FieldKind>>) => {
    for (const member of list) {
      if (isStoredRecord(member)) recordParts(member, fields);
      else keepIfItHoldsData('', member);
    }
  };

  if (key === 'targets') {
    if (isStoredRecord(value)) recordParts(value, TARGET_FIELDS);
    else keepIfItHoldsData('', value);
    return parts;
  }
  if (!Array.isArray(value)) {
    keepIfItHoldsData('', value);
    return parts;
  }
  if (key === 'foods') {
    listParts(value, FOOD_FIELDS);
    return parts;
  }
  const mealParts = (meals: readonly unknown[], isUsableName: (name: unknown) => boolean) => {
    for (const meal of meals) {
      if (!isStoredRecord(meal)) {
        keepIfItHoldsData('', meal);
        continue;
      }
      for (const [field, piece] of Object.entries(meal)) {
        if (field === 'foods' && Array.isArray(piece)) listParts(piece, ENTRY_FIELDS);
        else if (field === 'foods') keepIfItHoldsData(field, piece);
        else if (field !== 'name') keep(field, piece);
        else if (!isUsableName(piece)) keepIfItHoldsData(field, piece);
      }
    }
  };
  if (key === 'meals') {
    mealParts(value, (name) => DAY_MEAL_NAMES.includes(name));
    return parts;
  }
  // A month of the diary: its days, each with a date, the moment it ended, its targets and its
  // meals, whose names are shown whatever text they hold.
  for (const day of value) {
    if (!isStoredRecord(day)) {
      keepIfItHoldsData('', day);
      continue;
    }
    for (const [field, piece] of Object.entries(day)) {
      if (field === 'meals' && Array.isArray(piece)) mealParts(piece, (name) => typeof name === 'string');
      else if (field === 'targets' && isStoredRecord(piece)) recordParts(piece, TARGET_FIELDS);
      else if (field === 'date' && isCalendarDate(piece)) continue;
      else if (field === 'endedAt' && typeof piece === 'string') continue;
      else if (['meals', 'targets', 'date', 'endedAt'].includes(field)) keepIfItHoldsData(field, piece);
      else keep(field, piece);
    }
  }
  return parts;
}

/**
 * Whether writing `next` in place of `previous` would drop a piece that the page could not use:
 * every such piece of `previous` must still be in `next`, as often as it was.
 */
export function dropsUnusableParts(key: string, previous: unknown, next: unknown): boolean {
  const left = new Map<string, number>();
  for (const part of unusableParts(key, previous)) left.set(part, (left.get(part) ?? 0) + 1);
  if (left.size === 0) return false;
  for (const part of unusableParts(key, next)) {
    const count = left.get(part);
    if (count !== undefined) left.set(part, count - 1);
  }
  return [...left.values()].some((count) => count > 0);
}

function holdsTextOrNumber(value: unknown): boolean {
  if (typeof value === 'string' || typeof value === 'number') return true;
  if (Array.isArray(value)) return value.some(holdsTextOrNumber);
  if (isStoredRecord(value)) return Object.keys(value).length > 0;
  return false;
}

function pieceText(field: string, piece: unknown): string {
  return sortedJsonText([field, piece]);
}

/**
 * JSON text of `value` with every object's keys sorted, as the store writes them: values equal
 * as stored read the same whatever order the page or the store gave their keys.
 */
export function sortedJsonText(value: unknown): string {
  return JSON.stringify(value, (_key, piece: unknown) =>
    isStoredRecord(piece) ? Object.fromEntries(Object.keys(piece).sort().map((name) => [name, piece[name]])) : piece,
  );
}
