/** Where the recipe editor is shown: a new recipe, or the recipe food of an id. */
export const NEW_RECIPE_PATH = '/recipes/new';
const RECIPE_PATH_PREFIX = '/recipes/';

export type RecipePath = { kind: 'new' } | { kind: 'edit'; id: string };

/** The editor's path for the recipe food `id`; an id may hold any text, so it is encoded. */
export function recipePath(id: string): string {
  return `${RECIPE_PATH_PREFIX}${encodeURIComponent(id)}`;
}

/** What a path shows of the recipe editor; null for any other path. */
export function readRecipePath(path: string): RecipePath | null {
  if (path === NEW_RECIPE_PATH) return { kind: 'new' };
  if (!path.startsWith(RECIPE_PATH_PREFIX) || path.length === RECIPE_PATH_PREFIX.length) return null;
  try {
    return { kind: 'edit', id: decodeURIComponent(path.slice(RECIPE_PATH_PREFIX.length)) };
  } catch {
    // A hand-typed path with a broken escape names no recipe.
    return null;
  }
}
