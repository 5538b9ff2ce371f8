/**
 * The reference foods for a bare JavaScriptCore context (jsc_cold_start.py), which has no module
 * loader: the data are bundled in, read with JSON.parse as the script is evaluated (as the
 * page's data chunk is), and the script leaves two functions for the caller to time.
 */
import document from '../../nutrition/reference/sr24.json';
import { EVERYDAY_QUERIES } from '../../nutrition/reference/everydayQueries';
import { referenceCatalogueOf, type ReferenceCatalogue } from '../../nutrition/reference/referenceFoods';

let catalogue: ReferenceCatalogue | undefined;

const scope = globalThis as unknown as Record<string, unknown>;
/** Checks and indexes the data; answers the number of foods. */
scope.fuelogIndexReference = () => {
  catalogue = referenceCatalogueOf(document);
  return catalogue.size;
};
/** Every keystroke of the everyday searches, typed letter by letter. */
scope.fuelogKeystrokes = () =>
  JSON.stringify(EVERYDAY_QUERIES.flatMap(({ query }) => Array.from(query, (_, typed) => query.slice(0, typed + 1))));
/** One keystroke's search; answers how many foods it found. */
scope.fuelogSearch = (text: string) => catalogue!.search(text).length;
