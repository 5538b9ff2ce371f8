/**
 * The shared state's transitions, as a pure function. Every transition that touches the
 * foods, the meals or the targets makes a new list or record even when the content stays the
 * same: the provider saves a persistent value whenever its identity changes, so each
 * operation that sets a value costs exactly one save. Every persistent record is `Stored`: one
 * that replaces a record read from a file keeps what that one was made from (`replacing`), so
 * the file keeps the fields the page does not use, and one the page makes says so (`madeByPage`).
 */
import { DEFAULT_TARGETS } from '../nutrition/records';
import type { Food, MacroTargets, MealEntry } from '../nutrition/records';
import { madeByPage, replacing } from '../nutrition/stored/storedForm';
import type { Stored } from '../nutrition/stored/storedForm';
import { emptyDay } from '../nutrition/stored/usableStoredData';
import type { StoredMeal } from '../nutrition/stored/usableStoredData';

export interface AppState {
  foods: Stored<Food>[];
  meals: StoredMeal[];
  dailyTargets: Stored<MacroTargets>;
  isLoading: boolean;
  isAddFoodModalOpen: boolean;
  /** The meal the add-food dialog adds to: a position 0 to 3, or null for none. */
  currentMealIndex: number | null;
  isAddNewFoodModalOpen: boolean;
  /** The food the editor changes; null when it adds a new food. */
  foodToEdit: Food | null;
}

export type AppAction =
  | { type: 'foodsLoaded'; foods: Stored<Food>[] }
  /** Start-up load and resetDay: the list is taken as given. */
  | { type: 'mealsReplaced'; meals: StoredMeal[] }
  | { type: 'dailyTargetsLoaded'; dailyTargets: Stored<MacroTargets> }
  /** Reset Day could not keep the day in the diary: the day's meals come back, before anything added since. */
  | { type: 'endedDayKept'; meals: StoredMeal[] }
  /** The diary holds these meals of today's already (a Reset Day cut short): their entries leave today's meals. */
  | { type: 'archivedEntriesLeft'; meals: StoredMeal[] }
  | { type: 'loadingFinished' }
  | { type: 'addFood'; food: Food }
  | { type: 'updateFood'; food: Food }
  | { type: 'deleteFood'; id: string }
  | { type: 'addFoodToMeal'; mealIndex: number; entry: MealEntry }
  | { type: 'removeFoodFromMeal'; mealIndex: number; entryId: string }
  /** By position, since two entries may share an id: the entry keeps its place. */
  | { type: 'changeEntryInMeal'; mealIndex: number; entryIndex: number; entry: MealEntry }
  /** Entries taken out of the meal come back in their places, as the very records they were. */
  | { type: 'entriesPutBack'; mealIndex: number; entries: readonly PlacedEntry[] }
  | { type: 'updateDailyTargets'; dailyTargets: MacroTargets }
  | { type: 'setIsAddFoodModalOpen'; isOpen: boolean }
  | { type: 'setCurrentMealIndex'; mealIndex: number | null }
  | { type: 'setIsAddNewFoodModalOpen'; isOpen: boolean }
  | { type: 'setFoodToEdit'; food: Food | null };

/** An entry and the place it had in its meal's list. */
export interface PlacedEntry {
  position: number;
  entry: MealEntry;
}

export function createInitialState(): AppState {
  return {
    foods: [],
    meals: emptyDay(),
    dailyTargets: madeByPage({ ...DEFAULT_TARGETS }),
    isLoading: true,
    isAddFoodModalOpen: false,
    currentMealIndex: null,
    isAddNewFoodModalOpen: false,
    foodToEdit: null,
  };
}

export function appReducer(state: AppState, action: AppAction): AppState {
  switch (action.type) {
    case 'foodsLoaded':
      return { ...state, foods: action.foods };
    case 'mealsReplaced':
      return { ...state, meals: action.meals };
    case 'dailyTargetsLoaded':
      return { ...state, dailyTargets: action.dailyTargets };
    case 'loadingFinished':
      return { ...state, isLoading: false };
    case 'endedDayKept':
      // With nothing added since, the very list comes back, and is written as the file held it.
      if (state.meals.every((meal) => meal.foods.length === 0)) return { ...state, meals: action.meals };
      return {
        ...state,
        meals: state.meals.map((meal, index) =>
          replacing(meal, { ...meal, foods: [...(action.meals[index]?.foods ?? []), ...meal.foods] }),
        ),
      };
    case 'archivedEntriesLeft':
      return {
        ...state,
        meals: state.meals.map((meal, index) => {
          const leaving = new Set(action.meals[index]?.foods);
          return replacing(meal, { ...meal, foods: meal.foods.filter((entry) => !leaving.has(entry)) });
        }),
      };
    case 'addFood':
      return { ...state, foods: [...state.foods, madeByPage({ ...action.food })] };
    case 'updateFood':
      return {
        ...state,
        // A copy for each match: each replaced food keeps its own stored fields.
        foods: state.foods.map((food) => (food.id === action.food.id ? replacing(food, { ...action.food }) : food)),
      };
    case 'deleteFood':
      return { ...state, foods: state.foods.filter((food) => food.id !== action.id) };
    case 'addFoodToMeal':
      return {
        ...state,
        meals: changeMeal(state.meals, action.mealIndex, (entries) => [...entries, madeByPage({ ...action.entry })]),
      };
    case 'removeFoodFromMeal':
      return {
        ...state,
        meals: changeMeal(state.meals, action.mealIndex, (entries) =>
          entries.filter((entry) => entry.id !== action.entryId),
        ),
      };
    case 'changeEntryInMeal':
      return {
        ...state,
        meals: changeMeal(state.meals, action.mealIndex, (entries) =>
          entries.map((entry, index) => (index === action.entryIndex ? replacing(entry, { ...action.entry }) : entry)),
        ),
      };
    case 'entriesPutBack':
      return {
        ...state,
        meals: changeMeal(state.meals, action.mealIndex, (entries) => {
          const restored = [...entries];
          // The very records the meal held (see removeFoodFromMeal's callers), so each keeps what
          // its file held. In the order of their places, so each lands where it was among the others.
          for (const { position, entry } of [...action.entries].sort((a, b) => a.position - b.position)) {
            if (restored.includes(entry as Stored<MealEntry>)) continue;
            restored.splice(Math.min(position, restored.length), 0, entry as Stored<MealEntry>);
          }
          return restored;
        }),
      };
    case 'updateDailyTargets':
      return { ...state, dailyTargets: replacing(state.dailyTargets, { ...action.dailyTargets }) };
    case 'setIsAddFoodModalOpen':
      return { ...state, isAddFoodModalOpen: action.isOpen };
    case 'setCurrentMealIndex':
      return { ...state, currentMealIndex: action.mealIndex };
    case 'setIsAddNewFoodModalOpen':
      return { ...state, isAddNewFoodModalOpen: action.isOpen };
    case 'setFoodToEdit':
      return { ...state, foodToEdit: action.food };
    default: {
      const unknown: never = action;
      throw new Error(`Unknown action: ${JSON.stringify(unknown)}`);
    }
  }
}

/** A new meal list in which the meal at `mealIndex` has a new entry list. */
function changeMeal(
  meals: StoredMeal[],
  mealIndex: number,
  change: (entries: Stored<MealEntry>[]) => Stored<MealEntry>[],
): StoredMeal[] {
  return meals.map((meal, index) =>
    index === mealIndex ? replacing(meal, { ...meal, foods: change(meal.foods) }) : meal,
  );
}
