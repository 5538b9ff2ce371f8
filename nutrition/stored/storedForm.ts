/**
 * What the page writes back for the records it holds. A list or record made from a stored value
 * remembers that value; while the user has not changed it, the very value read is written again,
 * and once the user changes a record, the record is written as stored with the user's changes
 * applied, so fields the page does not know, and odd values in fields the user did not touch,
 * stay in the file. Records the page makes itself are written as they are.
 *
 * The state holds every food, entry, meal and targets record as `Stored<T>`: a record that knows
 * what the file held for it, or that nothing was held. The type can only come from here, so each
 * place that puts a record into the state says where it came from, and the type checker refuses
 * one that does not: a record read from a file (`recordFromStored`), one the page made itself
 * (`madeByPage`), or one that replaces another and keeps what that one was made from
 * (`replacing`). A copy spread from a stored record (`{ ...food, name }`) is not one: it has lost
 * the stored value, and its type says so.
 *
 * The memory is kept beside the records, not in them, so records stay plain data wherever they
 * go (screens, tests, the store's channel).
 */
import { isStoredRecord } from './storedFields';

// Only this module makes one. A private field makes the type nominal, and a spread drops it from
// the copy's type, as the copy at run time has no stored value either.
declare class StoredOrigin {
  #origin: true;
}

/** A record of the state: `T` together with what the file held for it (see the module's comment). */
export type Stored<T extends object> = T & StoredOrigin;

interface Origin {
  stored: unknown;
  /**
   * For a list shown without some of its stored members (a food's portions that cannot be
   * offered): those members, written after whatever list replaces this one.
   */
  leftOut?: readonly unknown[];
  /** The fields as the page made them from `stored`; a field still equal to this is unchanged. */
  shown: Readonly<Record<string, unknown>> | null;
}

const origins = new WeakMap<object, Origin>();

/**
 * `list`, made from `stored`, stands for it as long as the list itself is kept. When it shows
 * only some of the stored members, `leftOut` holds the others: a list that replaces it as a
 * record's field is written with them after its own members, so they stay in the file.
 */
export function listFromStored<T extends readonly unknown[]>(list: T, stored: unknown, leftOut?: readonly unknown[]): T {
  origins.set(list, { stored, shown: null, leftOut });
  return list;
}

/** `record`, made from `stored`, is written as `stored` with whatever fields change applied. */
export function recordFromStored<T extends object>(record: T, stored: unknown): Stored<T> {
  origins.set(record, { stored, shown: { ...record } as Record<string, unknown> });
  return record as Stored<T>;
}

/** `record` was made by the page (a new food, a new entry, the day's empty meals): nothing stands behind it. */
export function madeByPage<T extends object>(record: T): Stored<T> {
  return record as Stored<T>;
}

/**
 * `next` replaces `previous` (an edit of a food, a meal with a new entry list, new targets) and
 * keeps what `previous` was made from, so only the fields that differ are written anew.
 */
export function replacing<T extends object>(previous: Stored<T>, next: T): Stored<T> {
  const origin = origins.get(previous);
  if (origin !== undefined) origins.set(next, origin);
  return next as Stored<T>;
}

/** The value to write for `value`: see the module's comment. */
export function storedForm(value: unknown): unknown {
  if (typeof value !== 'object' || value === null) return value;
  const origin = origins.get(value);
  if (Array.isArray(value)) return origin !== undefined ? origin.stored : value.map(storedForm);
  const fields = Object.entries(value as Record<string, unknown>);
  if (origin?.shown) {
    const { stored, shown } = origin;
    const changed = fields.filter(([name, field]) => field !== shown[name]);
    if (changed.length === 0) return stored;
    if (isStoredRecord(stored)) {
      return {
        ...stored,
        ...Object.fromEntries(changed.map(([name, field]) => [name, replacedFieldForm(shown[name], field)])),
      };
    }
  }
  return Object.fromEntries(fields.map(([name, field]) => [name, storedForm(field)]));
}

/** A changed field's value to write: a list that replaced one shown without some members keeps them. */
function replacedFieldForm(shown: unknown, field: unknown): unknown {
  const leftOut = typeof shown === 'object' && shown !== null ? origins.get(shown)?.leftOut : undefined;
  const form = storedForm(field);
  return leftOut !== undefined && leftOut.length > 0 && Array.isArray(form) ? [...form, ...leftOut] : form;
}
