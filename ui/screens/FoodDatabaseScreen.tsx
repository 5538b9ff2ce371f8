import { useRef, useState } from 'react';
import type { Food } from '../../nutrition/records';
import { formatAmount, numberText } from '../../nutrition/numberRules';
import { useAppContext } from '../../state/AppContext';
import { DeleteFoodDialog } from '../dialogs/DeleteFoodDialog';
import { FoodEditorDialog } from '../dialogs/FoodEditorDialog';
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

  const openEditor = (food: Food | null) => {
    setFoodToEdit(food);
    setIsAddNewFoodModalOpen(true);
  };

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

  const askToDelete = (food: Food) => {
    setFoodToDelete(food);
    setIsDeleteDialogOpen(true);
  };

  const closeDeleteDialog = () => {
    setIsDeleteDialogOpen(false);
    setFoodToDelete(null);
  };

  // Rows are keyed by position, so deleting a food keeps the "Delete" that asked, now on the next
  // food, unless the last row went: then the keyboard goes on from the new last row, or from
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

      {foods.length === 0 ? (
        <div className="empty-state">
          <p>No foods in your database yet.</p>
          <p>Click "Add New Food" to create your first food item.</p>
        </div>
      ) : (
        <div className="food-list">
          <table className="food-table">
            <thead>
              <tr>
                <th>Name</th>
                <th>Unit</th>
                <th>Macro Per</th>
                <th>Protein</th>
                <th>Carbs</th>
                <th>Fats</th>
                <th>Calories</th>
                <th></th>
              </tr>
            </thead>
            <tbody>
              {/* Ids are not guaranteed unique (adding checks none), so the position keys the row. */}
              {foods.map((food, position) => (
                <tr key={position}>
                  <td>{food.name}</td>
                  <td>{food.unit}</td>
                  <td>{formatAmount(food.macroPer)}</td>
                  <td>{formatAmount(food.protein)}g</td>
                  <td>{formatAmount(food.carbs)}g</td>
                  <td>{formatAmount(food.fats)}g</td>
                  <td>{numberText(food.calories)} kcal</td>
                  <td className="actions-cell">
                    <button className="edit-button" onClick={() => openEditor(food)}>
                      Edit
                    </button>
                    <button className="delete-button" onClick={() => askToDelete(food)}>
                      Delete
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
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
