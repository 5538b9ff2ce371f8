/**
 * Reference data for tests, written from rows as the converter writes its file: the SR number,
 * the name, the eight amounts (null where none is given) and the portions as [name, grams].
 */
import { referenceCatalogueOf, type ReferenceCatalogue } from '../nutrition/reference/referenceFoods';
import { REFERENCE_FIELDS } from '../nutrition/reference/referenceTable';

export type ReferenceRow = readonly [string, string, ...unknown[]];

const field = (value: unknown) => (value === null ? '' : String(value));

/** The data's text of `rows`, or of lines given as they stand. */
export function referenceTextOf(rows: ReadonlyArray<ReferenceRow | string>, source = 'a test'): string {
  const lines = rows.map((row) => {
    if (typeof row === 'string') return row;
    const portions = (row[10] as ReadonlyArray<readonly unknown[]> | undefined) ?? [];
    return [...row.slice(0, 10).map(field), ...portions.flatMap((portion) => portion.map(field))].join('\t');
  });
  return `# ${source}\n${REFERENCE_FIELDS.join('\t')}\n${lines.map((line) => `${line}\n`).join('')}`;
}

/** The catalogue of `rows`. */
export const referenceCatalogueOfRows = (...rows: ReferenceRow[]): ReferenceCatalogue => referenceCatalogueOf(referenceTextOf(rows));
