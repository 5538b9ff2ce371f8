import type { Food } from '../../nutrition/records';

// toLowerCase is the locale-independent Unicode mapping, so a search behaves the same
// whatever language the user's system is set to.
function foldCase(text: string): string {
  return text.toLowerCase();
}

/**
 * A search over `foods`: it answers the foods whose name contains the search text, ignoring
 * case, in their stored order. The names are folded once here rather than at every key, which
 * with thousands of foods is most of a keystroke's work.
 */
export function foodSearch(foods: readonly Food[]): (searchText: string) => Food[] {
  const foldedNames = foods.map((food) => foldCase(food.name));
  return (searchText) => {
    const needle = foldCase(searchText);
    return foods.filter((_, position) => foldedNames[position].includes(needle));
  };
}

/**
 * The chosen food's id after the search text changed: an emptied field or a text that no longer
 * matches the chosen food's name drops the choice, so what is added always matches what is shown.
 */
export function choiceAfterSearchChange(
  selectedFoodId: string,
  selectedFood: Food | undefined,
  newSearchText: string,
): string {
  if (newSearchText === '') return '';
  if (selectedFoodId === '') return '';
  if (selectedFood === undefined) return '';
  return foldCase(selectedFood.name).includes(foldCase(newSearchText)) ? selectedFoodId : '';
}

/**
 * The result the keyboard is on after Down or Up in the search field, among `count` results
 * (null for none: the field itself). Down goes to the first from none and stops at the last;
 * Up goes to the last from none and back to none from the first, as a combobox's list does.
 */
export function movedActiveOption(active: number | null, count: number, key: 'ArrowDown' | 'ArrowUp'): number | null {
  if (count === 0) return null;
  const current = active === null ? null : Math.min(active, count - 1);
  if (key === 'ArrowDown') return current === null ? 0 : Math.min(current + 1, count - 1);
  if (current === null) return count - 1;
  return current === 0 ? null : current - 1;
}
