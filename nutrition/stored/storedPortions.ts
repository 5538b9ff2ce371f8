/**
 * Which of a food's stored portions, and which entry's stored portion, the page can use. A hand
 * edit, an older or a newer version may leave anything there: what is not usable is not
 * offered, and stays in the file as it was (see `storedForm.ts` for how a changed list keeps it).
 */
import { roundAmount } from '../numberRules';
import type { EntryPortion, Portion } from '../records';
import { isStoredRecord } from './storedFields';

/** How many portions a food offers; the editor adds no more. */
export const MAX_PORTIONS = 20;

/** A name is matched without regard to case, so "Slice" and "slice" are one portion. */
export function portionNameKey(name: string): string {
  return name.trim().toLowerCase();
}

/** A quantity a portion or a count can have: above 0, finite, two decimals at most. */
export function isPortionAmount(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 && roundAmount(value) === value;
}

function isPortionShape(value: unknown): value is Portion {
  return isStoredRecord(value) && typeof value.name === 'string' && value.name.trim() !== '' && isPortionAmount(value.quantity);
}

export interface SortedPortions {
  /** The portions offered, in stored order: each the stored record itself, fields of other versions included. */
  usable: Portion[];
  /** The stored members that are not offered, in stored order. */
  leftOut: unknown[];
}

/**
 * The stored value of a food's `portions`, sorted into what is offered and what is not: a member
 * that is no record, has no name or no quantity above 0 with two decimals at most, repeats the
 * name of one before it, or comes after the twentieth offered, is left out. A value that is not
 * a list offers nothing and leaves nothing out: the field as a whole is kept as it is.
 */
export function sortStoredPortions(stored: unknown): SortedPortions {
  const sorted: SortedPortions = { usable: [], leftOut: [] };
  if (!Array.isArray(stored)) return sorted;
  const names = new Set<string>();
  for (const member of stored) {
    if (isPortionShape(member) && !names.has(portionNameKey(member.name)) && sorted.usable.length < MAX_PORTIONS) {
      names.add(portionNameKey(member.name));
      sorted.usable.push(member);
    } else {
      sorted.leftOut.push(member);
    }
  }
  return sorted;
}

/** An entry's stored `portion` when it can be shown and counted: a record with a name and a count above 0. */
export function usableEntryPortion(stored: unknown): EntryPortion | undefined {
  if (!isStoredRecord(stored)) return undefined;
  const { name, count } = stored;
  return typeof name === 'string' && name.trim() !== '' && isPortionAmount(count) ? (stored as unknown as EntryPortion) : undefined;
}
