/**
 * The interface's one shared state: the food database, today's meals, the daily targets, the
 * loading flag and the two dialogs' open state. `AppProvider` loads the stored values once, and
 * from then on saves every change of the foods, the meals or the targets through the storage
 * routines. Screens read it with `useAppContext` and change it only through its operations;
 * totals and other derived values are computed where they are shown.
 */
import { createContext, useContext, useEffect, useMemo, useReducer } from 'react';
import type { ReactNode } from 'react';
import type { Food, MacroTargets, Meal, MealEntry } from '../nutrition/records';
import {
  initializeStorage,
  loadDailyTargets,
  loadFoods,
  loadTodayMeals,
  saveDailyTargets,
  saveFoods,
  saveTodayMeals,
} from '../nutrition/storage';
import { emptyDay } from '../nutrition/stored/usableStoredData';
import { appReducer, createInitialState } from './appReducer';
import type { AppAction, AppState } from './appReducer';

/**
 * The state's fields (see `AppState`) as the screens read them, and the operations that change
 * them. What a record was stored as is the state's business, so the screens see plain records.
 */
export interface AppContextValue extends Omit<AppState, 'foods' | 'meals' | 'dailyTargets'> {
  foods: Food[];
  meals: Meal[];
  dailyTargets: MacroTargets;
  addFood: (food: Food) => void;
  updateFood: (food: Food) => void;
  deleteFood: (id: string) => void;
  addFoodToMeal: (mealIndex: number, entry: MealEntry) => void;
  removeFoodFromMeal: (mealIndex: number, entryId: string) => void;
  /** Empties the four meals and saves them at once; settles when that save has completed. */
  resetDay: () => Promise<void>;
  /** Takes targets that the caller has already normalised. */
  updateDailyTargets: (targets: MacroTargets) => void;
  setIsAddFoodModalOpen: (isOpen: boolean) => void;
  setCurrentMealIndex: (mealIndex: number | null) => void;
  setIsAddNewFoodModalOpen: (isOpen: boolean) => void;
  setFoodToEdit: (food: Food | null) => void;
}

export const AppContext = createContext<AppContextValue | null>(null);

export function AppProvider({ children }: { children?: ReactNode }) {
  const [state, dispatch] = useReducer(appReducer, undefined, createInitialState);

  useEffect(() => {
    void loadStoredState(dispatch);
  }, []);

  // Every change of a persistent value is a new list or record (see the reducer), so one effect
  // per value, keyed on its identity, saves each change once and changes made in one step once.
  // Declared in this order, the three saves at the end of loading start as foods, meals, targets.
  const { foods, meals, dailyTargets, isLoading } = state;
  useEffect(() => {
    if (!isLoading) void saveFoods(foods);
  }, [foods, isLoading]);
  useEffect(() => {
    if (!isLoading) void saveTodayMeals(meals);
  }, [meals, isLoading]);
  useEffect(() => {
    if (!isLoading) void saveDailyTargets(dailyTargets);
  }, [dailyTargets, isLoading]);

  const operations = useMemo(() => createOperations(dispatch), []);
  const value = useMemo<AppContextValue>(() => ({ ...state, ...operations }), [state, operations]);
  return <AppContext.Provider value={value}>{children}</AppContext.Provider>;
}

export function useAppContext(): AppContextValue {
  const context = useContext(AppContext);
  if (!context) throw new Error('useAppContext must be used within an AppProvider');
  return context;
}

type Operations = Omit<AppContextValue, keyof AppState>;

function createOperations(dispatch: (action: AppAction) => void): Operations {
  return {
    addFood: (food) => dispatch({ type: 'addFood', food }),
    updateFood: (food) => dispatch({ type: 'updateFood', food }),
    deleteFood: (id) => {
      console.info('Delete function called with ID:', id);
      dispatch({ type: 'deleteFood', id });
      console.info('Food deleted');
    },
    addFoodToMeal: (mealIndex, entry) => dispatch({ type: 'addFoodToMeal', mealIndex, entry }),
    removeFoodFromMeal: (mealIndex, entryId) =>
      dispatch({ type: 'removeFoodFromMeal', mealIndex, entryId }),
    resetDay: async () => {
      console.info('resetDay function in AppContext called');
      const freshMeals = emptyDay();
      console.info('freshMeals created:', freshMeals);
      dispatch({ type: 'mealsReplaced', meals: freshMeals });
      console.info('setMeals called with freshMeals');
      // Saved directly as well as by the save rule, so the day is on disk once this settles.
      await saveTodayMeals(freshMeals);
      console.info('meals file updated directly');
    },
    updateDailyTargets: (dailyTargets) => dispatch({ type: 'updateDailyTargets', dailyTargets }),
    setIsAddFoodModalOpen: (isOpen) => dispatch({ type: 'setIsAddFoodModalOpen', isOpen }),
    setCurrentMealIndex: (mealIndex) => dispatch({ type: 'setCurrentMealIndex', mealIndex }),
    setIsAddNewFoodModalOpen: (isOpen) => dispatch({ type: 'setIsAddNewFoodModalOpen', isOpen }),
    setFoodToEdit: (food) => dispatch({ type: 'setFoodToEdit', food }),
  };
}

/**
 * The start-up load. The storage routines answer defaults instead of failing and records the
 * screens can show whatever the files hold, so this always reaches the end of loading.
 */
async function loadStoredState(dispatch: (action: AppAction) => void): Promise<void> {
  await initializeStorage();

  // Taken even when empty: the list stands for what the file held, which is written back as it was.
  dispatch({ type: 'foodsLoaded', foods: await loadFoods() });

  const { meals, outcome } = await loadTodayMeals();
  dispatch({ type: 'mealsReplaced', meals });
  if (outcome === 'merged') await saveTodayMeals(meals);

  dispatch({ type: 'dailyTargetsLoaded', dailyTargets: await loadDailyTargets() });
  dispatch({ type: 'loadingFinished' });
}
