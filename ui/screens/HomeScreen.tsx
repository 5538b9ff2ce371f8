import '../styles/home.css';
import { memo, useCallback, useMemo, useState } from 'react';
import type { Meal, MealEntry } from '../../nutrition/records';
import { dayTotals } from '../../nutrition/numberRules';
import { useAppContext } from '../../state/AppContext';
import { useRecentFoods } from '../../state/useRecentFoods';
import { DaySummary, EntryRows, MealTotalsRow } from '../day/DayParts';
import { EarlierDayHint } from '../day/EarlierDayHint';
import { foodOfEntry } from '../../nutrition/portions';
import { loadReferenceFoods } from '../../nutrition/reference/referenceFoods';
import { ownCopyOfReferenceRecord } from '../../nutrition/reference/referenceRecords';
import { SaveAsRecipeButton } from '../recipes/SaveAsRecipeButton';
import { AddFoodToMealDialog } from '../dialogs/AddFoodToMealDialog';
import { EditAmountDialog } from '../dialogs/EditAmountDialog';
import { QuickAddDialog } from '../dialogs/QuickAddDialog';
import { ResetDayDialog } from '../dialogs/ResetDayDialog';
import { useTellResetOutcome } from '../status/resetOutcome';
import { clearStatus } from '../status/statusLine';
import { useRemoveTodaysEntry } from '../status/undoableRemovals';

export function HomeScreen() {
  const {
    meals,
    dailyTargets,
    foods,
    addFood,
    isAddFoodModalOpen,
    currentMealIndex,
    setIsAddFoodModalOpen,
    setCurrentMealIndex,
    addFoodToMeal,
    changeEntryInMeal,
    resetDay,
  } = useAppContext();
  const removeEntry = useRemoveTodaysEntry();
  const tellResetOutcome = useTellResetOutcome();
  const [isResetDialogOpen, setIsResetDialogOpen] = useState(false);
  const [quickAddMealIndex, setQuickAddMealIndex] = useState<number | null>(null);
  const [editing, setEditing] = useState<EntryPlace | null>(null);
  const editStart = useCallback((mealIndex: number, entryIndex: number) => setEditing({ mealIndex, entryIndex }), []);
  const editedEntry = editing === null ? undefined : meals[editing.mealIndex]?.foods[editing.entryIndex];
  const totals = useMemo(() => dayTotals(meals), [meals]);

  const dialogMeal = currentMealIndex === null || currentMealIndex === undefined ? undefined : meals[currentMealIndex];
  const isAddFoodDialogShown = isAddFoodModalOpen && dialogMeal !== undefined;
  const recentFoods = useRecentFoods(foods, meals, isAddFoodDialogShown, loadReferenceFoods);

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

  const quickAddMeal = quickAddMealIndex === null ? undefined : meals[quickAddMealIndex];
  const closeQuickAddDialog = () => setQuickAddMealIndex(null);
  const addQuickEntry = (entry: MealEntry) => {
    if (quickAddMealIndex !== null) addFoodToMeal(quickAddMealIndex, entry);
  };

  const openResetDialog = () => {
    console.info('Reset Day button clicked');
    setIsResetDialogOpen(true);
  };
  const confirmReset = () => {
    console.info('User confirmed reset');
    // An offer to undo a removal belongs to the day that ends: it must not put an entry into the next.
    clearStatus();
    // The screen shows the empty meals at once; the save finishes on its own, and then says where the day went.
    void resetDay().then(tellResetOutcome);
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
            onQuickAdd={setQuickAddMealIndex}
            onRemoveEntry={removeEntry}
            onEditEntry={editStart}
          />
        ))}
      </div>

      <button className="reset-button" onClick={openResetDialog}>
        Reset Day
      </button>

      {isAddFoodDialogShown && (
        <AddFoodToMealDialog
          isOpen={true}
          mealName={dialogMeal.name}
          foods={foods}
          recentFoods={recentFoods}
          referenceFoods={loadReferenceFoods}
          onAddToMyFoods={(food) => addFood(ownCopyOfReferenceRecord(food))}
          onAddFood={addEntryToCurrentMeal}
          onClose={closeAddFoodDialog}
        />
      )}

      {quickAddMeal !== undefined && (
        <QuickAddDialog
          mealName={quickAddMeal.name}
          takenEntryIds={new Set(meals.flatMap((meal) => meal.foods.map((entry) => entry.id)))}
          onAddEntry={addQuickEntry}
          onClose={closeQuickAddDialog}
        />
      )}

      {editing !== null && editedEntry !== undefined && (
        <EditAmountDialog
          entry={editedEntry}
          food={foodOfEntry(editedEntry, foods)}
          onSave={(entry) => changeEntryInMeal(editing.mealIndex, editing.entryIndex, entry)}
          onClose={() => setEditing(null)}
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

interface EntryPlace {
  mealIndex: number;
  entryIndex: number;
}

interface MealCardProps {
  meal: Meal;
  mealIndex: number;
  onAddFood: (mealIndex: number) => void;
  onQuickAdd: (mealIndex: number) => void;
  onRemoveEntry: (mealIndex: number, entryId: string) => void;
  onEditEntry: (mealIndex: number, entryIndex: number) => void;
}

// A change to the day gives only the changed meal a new object, so the other cards, and the
// unchanged entries of the changed one, are skipped: a day of hundreds of entries re-renders one.
const MealCard = memo(function MealCard({ meal, mealIndex, onAddFood, onQuickAdd, onRemoveEntry, onEditEntry }: MealCardProps) {
  return (
    <div className="meal-card">
      <h3 className="meal-title">{meal.name}</h3>
      {meal.foods.length === 0 ? (
        <p className="no-foods">No foods added yet</p>
      ) : (
        <div className="food-items-list">
          {meal.foods.map((entry, entryIndex) => (
            // Two entries may share an id (same food, same millisecond), so the position keys them.
            <MealEntryRows
              key={entryIndex}
              entry={entry}
              mealIndex={mealIndex}
              mealName={meal.name}
              entryIndex={entryIndex}
              onRemove={onRemoveEntry}
              onEdit={onEditEntry}
            />
          ))}
          <MealTotalsRow meal={meal} />
        </div>
      )}
      {/* Four cards show the same two buttons: the name says which meal each is for. */}
      <button className="add-food-button" aria-label={`Add food to ${meal.name}`} onClick={() => onAddFood(mealIndex)}>
        Add food
      </button>
      <button className="quick-add-button" aria-label={`Quick Add to ${meal.name}`} onClick={() => onQuickAdd(mealIndex)}>
        Quick Add
      </button>
      <SaveAsRecipeButton meal={meal} />
    </div>
  );
});

interface MealEntryRowsProps {
  entry: MealEntry;
  mealIndex: number;
  mealName: string;
  entryIndex: number;
  onRemove: (mealIndex: number, entryId: string) => void;
  onEdit: (mealIndex: number, entryIndex: number) => void;
}

const MealEntryRows = memo(function MealEntryRows({ entry, mealIndex, mealName, entryIndex, onRemove, onEdit }: MealEntryRowsProps) {
  return (
    <EntryRows
      entry={entry}
      onEditAmount={() => onEdit(mealIndex, entryIndex)}
      action={
        <button className="remove-food-button" aria-label={`Remove ${entry.name} from ${mealName}`} onClick={() => onRemove(mealIndex, entry.id)}>
          {'\u00d7'}
        </button>
      }
    />
  );
});
