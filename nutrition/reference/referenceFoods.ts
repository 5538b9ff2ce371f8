/**
 * The reference foods: the USDA Standard Reference, Release 24, as scripts/reference-foods.mjs
 * converted it into `sr24.json`. The data reach the page only when first asked for: the build
 * puts them in a module of their own, which `loadReferenceFoods` imports once and indexes.
 * Until one of its foods is asked for, a food stays the row it was read as, so the data are
 * held once and not again as objects.
 */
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

type Row = [string, string, number, number, number, number, number | null, number | null, number | null, number | null, Array<[string, number]>];

const FIELDS = ['sr', 'name', 'protein', 'carbs', 'fats', 'calories', 'fibre', 'sugars', 'saturatedFat', 'sodiumMg', 'portions'];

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

const isAmount = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value) && value >= 0;
const isAmountOrNull = (value: unknown) => value === null || isAmount(value);

function checkRow(row: unknown, position: number): Row {
  const fault = (what: string) => new ReferenceDataError(`food ${position + 1} ${what}`);
  if (!Array.isArray(row) || row.length !== FIELDS.length) throw fault(`is not a list of ${FIELDS.length} fields`);
  const [sr, name, protein, carbs, fats, calories, fibre, sugars, saturatedFat, sodium, portions] = row as unknown[];
  if (typeof sr !== 'string' || !/^[0-9]{5}$/.test(sr)) throw fault('has no five-digit SR number');
  if (typeof name !== 'string' || name.trim() === '') throw fault('has no name');
  if (![protein, carbs, fats, calories].every(isAmount)) throw fault(`(${sr}) has an amount that is not a number`);
  if (![fibre, sugars, saturatedFat, sodium].every(isAmountOrNull)) throw fault(`(${sr}) has a nutrient that is not a number`);
  if (
    !Array.isArray(portions) ||
    !portions.every(
      (portion: unknown) =>
        Array.isArray(portion) &&
        portion.length === 2 &&
        typeof portion[0] === 'string' &&
        typeof portion[1] === 'number' &&
        Number.isFinite(portion[1]) &&
        portion[1] > 0,
    )
  ) {
    throw fault(`(${sr}) has a portion without a name and its grams`);
  }
  return row as Row;
}

function foodOf(row: Row): ReferenceFood {
  const [srNumber, name, protein, carbs, fats, calories, fibre, sugars, saturatedFat, sodiumMg, portions] = row;
  return {
    id: `${REFERENCE_ID_PREFIX}${srNumber}`,
    srNumber,
    name,
    protein,
    carbs,
    fats,
    calories,
    fibre,
    sugars,
    saturatedFat,
    sodiumMg,
    portions: portions.map(([portionName, grams]) => ({ name: portionName, grams })),
  };
}

/** The catalogue of a document of the converter's shape, checked whole; a fault throws `ReferenceDataError`. */
export function referenceCatalogueOf(document: unknown): ReferenceCatalogue {
  if (typeof document !== 'object' || document === null) throw new ReferenceDataError('the data are not an object');
  const { source, fields, foods } = document as Record<string, unknown>;
  if (typeof source !== 'string') throw new ReferenceDataError('the data do not say where they come from');
  if (!Array.isArray(fields) || fields.join() !== FIELDS.join()) {
    throw new ReferenceDataError('the data are of another layout than this version reads');
  }
  if (!Array.isArray(foods) || foods.length === 0) throw new ReferenceDataError('the data hold no foods');
  const rows = foods.map(checkRow);
  const index: ReferenceIndex = indexReferenceNames(
    rows.map((row) => ({ name: row[1], srNumber: row[0], portions: row[10].length })),
  );
  let positionOfId: Map<string, number> | undefined;
  return {
    source,
    size: rows.length,
    byId: (id) => {
      positionOfId ??= new Map(rows.map((row, position) => [`${REFERENCE_ID_PREFIX}${row[0]}`, position]));
      const position = positionOfId.get(id);
      return position === undefined ? undefined : foodOf(rows[position]);
    },
    name: (position) => rows[position][1],
    food: (position) => foodOf(rows[position]),
    search: (query) => searchReference(index, query).map((position) => foodOf(rows[position])),
  };
}

/** Loads the data module; the build gives it a file of its own, fetched only when this runs. */
export type ReferenceDataLoader = () => Promise<unknown>;

const loadBundledData: ReferenceDataLoader = async () => (await import('./sr24.json')).default;

/**
 * A loader of the reference foods that loads and indexes them at its first call and keeps
 * them. A failure is a `ReferenceDataError` and is not kept, so that the next call tries again.
 */
export function referenceFoodsLoader(load: ReferenceDataLoader): () => Promise<ReferenceCatalogue> {
  let loaded: Promise<ReferenceCatalogue> | undefined;
  return () => {
    if (loaded === undefined) {
      const attempt = (async () => {
        let document: unknown;
        try {
          document = await load();
        } catch (error) {
          throw new ReferenceDataError(error instanceof Error ? error.message : String(error));
        }
        return referenceCatalogueOf(document);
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
