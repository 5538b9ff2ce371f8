import '../styles/home.css';
import { memo, useCallback, useMemo, useState } from 'react';
import type { Meal, MealEntry } from '../../nutrition/records';
import { dayTotals } from '../../nutrition/numberRules';
import { useAppContext } from '../../state/AppContext';
import { DaySummary, EntryRows, MealTotalsRow } from '../day/DayParts';
import { EarlierDayHint } from '../day/EarlierDayHint';
import { AddFoodToMealDialog } from '../dialogs/AddFoodToMealDialog';
import { ResetDayDialog } from '../dialogs/ResetDayDialog';

export function HomeScreen() {
  const {
    meals,
    dailyTargets,
    foods,
    isAddFoodModalOpen,
    currentMealIndex,
    setIsAddFoodModalOpen,
    setCurrentMealIndex,
    addFoodToMeal,
    removeFoodFromMeal,
    resetDay,
  } = useAppContext();
  const [isResetDialogOpen, setIsResetDialogOpen] = useState(false);
  const totals = useMemo(() => dayTotals(meals), [meals]);

  const dialogMeal = currentMealIndex === null || currentMealIndex === undefined ? undefined : meals[currentMealIndex];

  // Stable, so that opening a dialog or changing one meal renders none of the other meals' cards.
  const openAddFoodDialog = useCallback(
    (mealIndex: number) => {
      setCurrentMealIndex(mealIndex);
      setIsAddFoodModalOpen(true);
    },
    [setCurrentMealIndex, setIsAddFoodModalOpen],
  );
  const closeAddFoodDialog = () => {
    setIsAddFoodModalOpen(false);
    setCurrentMealIndex(null);
  };
  const addEntryToCurrentMeal = (entry: MealEntry) => {
    if (currentMealIndex === null || currentMealIndex === undefined) return;
    addFoodToMeal(currentMealIndex, entry);
    closeAddFoodDialog();
  };

  const openResetDialog = () => {
    console.info('Reset Day button clicked');
    setIsResetDialogOpen(true);
  };
  const confirmReset = () => {
    console.info('User confirmed reset');
    // The screen shows the empty meals at once; the save finishes on its own.
    void resetDay();
    console.info('resetDay function called');
  };

  return (
    <div className="home-screen">
      <DaySummary heading="Today's Progress" totals={totals} targets={dailyTargets} />
      <EarlierDayHint meals={meals} />

      <div className="meals-container">
        <h2>Meals</h2>
        {meals.map((meal, mealIndex) => (
          <MealCard
            key={mealIndex}
            meal={meal}
            mealIndex={mealIndex}
            onAddFood={openAddFoodDialog}
            onRemoveEntry={removeFoodFromMeal}
          />
        ))}
      </div>

      <button className="reset-button" onClick={openResetDialog}>
        Reset Day
      </button>

      {isAddFoodModalOpen && dialogMeal !== undefined && (
        <AddFoodToMealDialog
          isOpen={true}
          mealName={dialogMeal.name}
          foods={foods}
          onAddFood={addEntryToCurrentMeal}
          onClose={closeAddFoodDialog}
        />
      )}

      <ResetDayDialog
        isOpen={isResetDialogOpen}
        onClose={() => setIsResetDialogOpen(false)}
        onConfirm={confirmReset}
      />
    </div>
  );
}

interface MealCardProps {
  meal: Meal;
  mealIndex: number;
  onAddFood: (mealIndex: number) => void;
  onRemoveEntry: (mealIndex: number, entryId: string) => void;
}

// A change to the day gives only the changed meal a new object, so the other cards, and the
// unchanged entries of the changed one, are skipped: a day of hundreds of entries re-renders one.
const MealCard = memo(function MealCard({ meal, mealIndex, onAddFood, onRemoveEntry }: MealCardProps) {
  return (
    <div className="meal-card">
      <h3 className="meal-title">{meal.name}</h3>
      {meal.foods.length === 0 ? (
        <p className="no-foods">No foods added yet</p>
      ) : (
        <div className="food-items-list">
          {meal.foods.map((entry, entryIndex) => (
            // Two entries may share an id (same food, same millisecond), so the position keys them.
            <MealEntryRows key={entryIndex} entry={entry} mealIndex={mealIndex} onRemove={onRemoveEntry} />
          ))}
          <MealTotalsRow meal={meal} />
        </div>
      )}
      <button className="add-food-button" onClick={() => onAddFood(mealIndex)}>
        Add food
      </button>
    </div>
  );
});

interface MealEntryRowsProps {
  entry: MealEntry;
  mealIndex: number;
  onRemove: (mealIndex: number, entryId: string) => void;
}

const MealEntryRows = memo(function MealEntryRows({ entry, mealIndex, onRemove }: MealEntryRowsProps) {
  return (
    <EntryRows
      entry={entry}
      action={
        <button className="remove-food-button" aria-label="Remove food" onClick={() => onRemove(mealIndex, entry.id)}>
          {'\u00d7'}
        </button>
      }
    />
  );
});
