import type { Meal } from '../../nutrition/records';
import { newFoodId } from '../../nutrition/records';
import { makeRecipeFood, recipeFromEntries } from '../../nutrition/recipes';
import { useAppContext } from '../../state/AppContext';
import { navigateTo } from '../shell/navigation';
import { recipePath } from './recipePaths';
import '../styles/recipes.css';

/** The name a recipe made from a meal starts with; the editor, opened at once, renames it. */
export function recipeNameForMeal(mealName: string): string {
  return `${mealName} recipe`;
}

/**
 * Makes a recipe of the meal's entries, one serving, adds it to the food database and opens it in
 * the recipe editor. Nothing of the meal changes. A meal without entries offers no button.
 */
export function SaveAsRecipeButton({ meal }: { meal: Meal }) {
  const { addFood } = useAppContext();
  if (meal.foods.length === 0) return null;
  const save = () => {
    const id = newFoodId();
    addFood(makeRecipeFood({ id, name: recipeNameForMeal(meal.name) }, recipeFromEntries(meal.foods)));
    navigateTo(recipePath(id));
  };
  return (
    <button type="button" className="save-as-recipe-button" aria-label={`Save as recipe: ${meal.name}`} onClick={save}>
      Save as recipe
    </button>
  );
}
