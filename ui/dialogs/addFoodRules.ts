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
