import { useCallback, useRef, useState } from 'react';
import type { Food } from '../../nutrition/records';
import { useAppContext } from '../../state/AppContext';
import { DeleteFoodDialog } from '../dialogs/DeleteFoodDialog';
import { FoodEditorDialog } from '../dialogs/FoodEditorDialog';
import { FoodTable } from './FoodTable';
import { NEW_RECIPE_PATH, recipePath } from '../recipes/recipePaths';
import { navigateTo } from '../shell/navigation';
import '../styles/recipes.css';
import '../styles/database.css';
import '../styles/responsive.css';

export function FoodDatabaseScreen() {
  const {
    foods,
    addFood,
    updateFood,
    deleteFood,
    isAddNewFoodModalOpen,
    setIsAddNewFoodModalOpen,
    foodToEdit,
    setFoodToEdit,
  } = useAppContext();
  const [foodToDelete, setFoodToDelete] = useState<Food | null>(null);
  const [isDeleteDialogOpen, setIsDeleteDialogOpen] = useState(false);
  const screenElement = useRef<HTMLDivElement>(null);

  // Stable, so that the table's rows are not rendered again when the screen is.
  const openEditor = useCallback(
    (food: Food | null) => {
      // A recipe's fields follow from its ingredients, so it is edited in the recipe editor.
      if (food?.recipe !== undefined) {
        navigateTo(recipePath(food.id));
        return;
      }
      setFoodToEdit(food);
      setIsAddNewFoodModalOpen(true);
    },
    [setFoodToEdit, setIsAddNewFoodModalOpen],
  );

  const closeEditor = () => {
    setIsAddNewFoodModalOpen(false);
    setFoodToEdit(null);
  };

  const saveFood = (food: Food) => {
    if (foodToEdit) {
      updateFood(food);
    } else {
      addFood(food);
    }
  };

  const askToDelete = useCallback((food: Food) => {
    setFoodToDelete(food);
    setIsDeleteDialogOpen(true);
  }, []);

  const closeDeleteDialog = () => {
    setIsDeleteDialogOpen(false);
    setFoodToDelete(null);
  };

  // Rows are keyed by position, so deleting a food keeps the "Delete" that asked, now on the next
  // food, unless the last row went: then the keyboard goes on from the new last row (a long
  // table keeps the row that held focus created, and the last row took its place), or from
  // "Add New Food" once the table is empty.
  const focusAfterDeletion = () => {
    const deleteButtons = screenElement.current?.querySelectorAll<HTMLElement>('.food-table .delete-button') ?? [];
    return deleteButtons[deleteButtons.length - 1] ?? screenElement.current?.querySelector<HTMLElement>('.add-food-button');
  };

  const confirmDelete = () => {
    if (foodToDelete !== null) deleteFood(foodToDelete.id);
    closeDeleteDialog();
  };

  return (
    <div className="food-database-screen" ref={screenElement}>
      <button className="add-food-button" onClick={() => openEditor(null)}>
        Add New Food
      </button>
      <button className="new-recipe-button" onClick={() => navigateTo(NEW_RECIPE_PATH)}>
        New Recipe
      </button>

      {foods.length === 0 ? (
        <div className="empty-state">
          <p>No foods in your database yet.</p>
          <p>Click "Add New Food" to create your first food item.</p>
        </div>
      ) : (
        <div className="food-list">
          <FoodTable foods={foods} onEdit={openEditor} onDelete={askToDelete} />
        </div>
      )}

      {isDeleteDialogOpen && foodToDelete !== null && (
        <DeleteFoodDialog
          food={foodToDelete}
          onConfirm={confirmDelete}
          onClose={closeDeleteDialog}
          fallbackFocus={focusAfterDeletion}
        />
      )}

      <FoodEditorDialog
        isOpen={isAddNewFoodModalOpen}
        onClose={closeEditor}
        onSaveFood={saveFood}
        editFood={foodToEdit}
      />
    </div>
  );
}
