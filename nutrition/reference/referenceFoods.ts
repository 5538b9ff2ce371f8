/**
 * The reference foods: the USDA Standard Reference, Release 24, as scripts/reference-foods.mjs
 * converted it into `sr24.tsv`. The data reach the page only when first asked for: the build
 * gives the file a place among the page's assets, which `loadReferenceFoods` fetches once, reads
 * into columns (referenceTable.ts) and indexes. A food becomes an object only when asked for.
 */
import { AMOUNTS_PER_FOOD, readReferenceTable, ReferenceTableError, type ReferenceTable } from './referenceTable';
import { indexReferenceNames, searchReference, type ReferenceIndex } from './referenceSearch';

/** One measure of a reference food, as a portion: its name and the grams of one. */
export interface ReferencePortion {
  name: string;
  grams: number;
}

/** A reference food; its amounts are per 100 g, and sodium is in mg. */
export interface ReferenceFood {
  /** `usda-` and its SR number. */
  id: string;
  srNumber: string;
  name: string;
  protein: number;
  carbs: number;
  fats: number;
  calories: number;
  /** Null where the reference gives no figure. */
  fibre: number | null;
  sugars: number | null;
  saturatedFat: number | null;
  sodiumMg: number | null;
  portions: ReferencePortion[];
}

/** The prefix of a reference food's id, before its SR number. */
export const REFERENCE_ID_PREFIX = 'usda-';

/** The loaded reference foods: their count, their names for a list, and each food whole. */
export interface ReferenceCatalogue {
  readonly source: string;
  readonly size: number;
  name(position: number): string;
  food(position: number): ReferenceFood;
  /** The food of an id (`usda-` and its SR number), as an entry's id names it. */
  byId(id: string): ReferenceFood | undefined;
  /** The best-matching foods for a search, best first, at most 20. */
  search(query: string): ReferenceFood[];
}

/** Why the reference foods could not be had, in one line the dialog can show. */
export class ReferenceDataError extends Error {
  constructor(reason: string) {
    // A message of the engine's may run over lines; the dialog has one for it.
    super(`The reference foods could not be loaded: ${reason.replace(/\s+/g, ' ').trim()}`);
    this.name = 'ReferenceDataError';
  }
}

const SR_DIGITS = 5;
const srText = (srNumber: number) => String(srNumber).padStart(SR_DIGITS, '0');
const orNull = (value: number) => (Number.isNaN(value) ? null : value);

const nameAt = (table: ReferenceTable, position: number) => table.text.slice(table.nameStart[position], table.nameEnd[position]);

function foodAt(table: ReferenceTable, position: number): ReferenceFood {
  const { text, amounts } = table;
  const srNumber = srText(table.srNumber[position]);
  const first = position * AMOUNTS_PER_FOOD;
  const portions: ReferencePortion[] = [];
  for (let portion = table.portionStart[position]; portion < table.portionStart[position + 1]; portion += 1) {
    portions.push({ name: text.slice(table.portionNameStart[portion], table.portionNameEnd[portion]), grams: table.portionGrams[portion] });
  }
  return {
    id: `${REFERENCE_ID_PREFIX}${srNumber}`,
    srNumber,
    name: nameAt(table, position),
    protein: amounts[first],
    carbs: amounts[first + 1],
    fats: amounts[first + 2],
    calories: amounts[first + 3],
    fibre: orNull(amounts[first + 4]),
    sugars: orNull(amounts[first + 5]),
    saturatedFat: orNull(amounts[first + 6]),
    sodiumMg: orNull(amounts[first + 7]),
    portions,
  };
}

/** The catalogue of the data's text (referenceTable.ts), checked whole; a fault throws `ReferenceDataError`. */
export function referenceCatalogueOf(text: string): ReferenceCatalogue {
  let table: ReferenceTable;
  try {
    table = readReferenceTable(text);
  } catch (error) {
    if (error instanceof ReferenceTableError) throw new ReferenceDataError(error.message);
    throw error;
  }
  const index: ReferenceIndex = indexReferenceNames({
    text: table.text,
    start: table.nameStart,
    end: table.nameEnd,
    srNumber: (position) => table.srNumber[position],
    portions: (position) => table.portionStart[position + 1] - table.portionStart[position],
  });
  return {
    source: table.source,
    size: table.size,
    byId: (id) => {
      if (!id.startsWith(REFERENCE_ID_PREFIX)) return undefined;
      const digits = id.slice(REFERENCE_ID_PREFIX.length);
      if (!/^[0-9]{5}$/.test(digits)) return undefined;
      const position = table.srNumber.indexOf(Number(digits));
      return position < 0 ? undefined : foodAt(table, position);
    },
    name: (position) => nameAt(table, position),
    food: (position) => foodAt(table, position),
    search: (query) => searchReference(index, query).map((position) => foodAt(table, position)),
  };
}

/** Loads the data's text. */
export type ReferenceDataLoader = () => Promise<string>;

// The build gives the data a file of its own among the page's assets. Fetched rather than
// imported: a module's text would stay with its record, and a second time as its string.
const loadBundledData: ReferenceDataLoader = async () => {
  const response = await fetch(new URL('./sr24.tsv', import.meta.url));
  if (!response.ok) throw new Error(`the data file answered ${response.status} ${response.statusText}`.trim());
  return response.text();
};

/**
 * A loader of the reference foods that loads and indexes them at its first call and keeps
 * them. A failure is a `ReferenceDataError` and is not kept, so that the next call tries again.
 */
export function referenceFoodsLoader(load: ReferenceDataLoader): () => Promise<ReferenceCatalogue> {
  let loaded: Promise<ReferenceCatalogue> | undefined;
  return () => {
    if (loaded === undefined) {
      const attempt = (async () => {
        let text: string;
        try {
          text = await load();
        } catch (error) {
          throw new ReferenceDataError(error instanceof Error ? error.message : String(error));
        }
        return referenceCatalogueOf(text);
      })();
      loaded = attempt;
      attempt.catch(() => {
        if (loaded === attempt) loaded = undefined;
      });
    }
    return loaded;
  };
}

/** The page's reference foods, from the data compiled in with it. */
export const loadReferenceFoods = referenceFoodsLoader(loadBundledData);
