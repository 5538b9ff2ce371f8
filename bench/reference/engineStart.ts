/**
 * The reference foods for a bare JavaScriptCore context (jsc_cold_start.py), which has no module
 * loader and no fetch: the data's text is bundled in as a string (the page fetches the same text),
 * and the script leaves two functions for the caller to time.
 */
import text from '../../nutrition/reference/sr24.tsv?raw';
import { EVERYDAY_QUERIES } from '../../nutrition/reference/everydayQueries';
import { referenceCatalogueOf, type ReferenceCatalogue } from '../../nutrition/reference/referenceFoods';

let catalogue: ReferenceCatalogue | undefined;

const scope = globalThis as unknown as Record<string, unknown>;
/** Checks and indexes the data; answers the number of foods. */
scope.fuelogIndexReference = () => {
  catalogue = referenceCatalogueOf(text);
  return catalogue.size;
};
/** Every keystroke of the everyday searches, typed letter by letter. */
scope.fuelogKeystrokes = () =>
  JSON.stringify(EVERYDAY_QUERIES.flatMap(({ query }) => Array.from(query, (_, typed) => query.slice(0, typed + 1))));
/** One keystroke's search; answers how many foods it found. */
scope.fuelogSearch = (text: string) => catalogue!.search(text).length;
