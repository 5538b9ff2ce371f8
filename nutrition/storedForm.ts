/**
 * What the page writes back for the records it shows. A list or record made from a stored value
 * remembers that value; while the user has not changed it, the very value read is written again,
 * and once the user changes a record, the record is written as stored with the user's changes
 * applied, so fields the page does not know, and odd values in fields the user did not touch,
 * stay in the file. Records the page makes itself are written as they are.
 *
 * The memory is kept beside the records, not in them, so records stay plain data wherever they
 * go (screens, tests, the store's channel).
 */
import { isStoredRecord } from './storedFields';

interface Origin {
  stored: unknown;
  /** The fields as the page made them from `stored`; a field still equal to this is unchanged. */
  shown: Readonly<Record<string, unknown>> | null;
}

const origins = new WeakMap<object, Origin>();

/** `list`, made from `stored`, stands for it as long as the list itself is kept. */
export function rememberStoredList<T extends readonly unknown[]>(list: T, stored: unknown): T {
  origins.set(list, { stored, shown: null });
  return list;
}

/** `record`, made from `stored`, is written as `stored` with whatever fields change applied. */
export function rememberStoredRecord<T extends object>(record: T, stored: unknown): T {
  origins.set(record, { stored, shown: { ...record } as Record<string, unknown> });
  return record;
}

/**
 * `next` replaces `previous` (an edit of a food, a meal with a new entry list, new targets) and
 * keeps what `previous` was made from, so only the fields that differ are written anew.
 */
export function keepStoredFields<T extends object>(previous: T, next: T): T {
  const origin = origins.get(previous);
  if (origin !== undefined) origins.set(next, origin);
  return next;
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
      return { ...stored, ...Object.fromEntries(changed.map(([name, field]) => [name, storedForm(field)])) };
    }
  }
  return Object.fromEntries(fields.map(([name, field]) => [name, storedForm(field)]));
}
