/**
 * The interface's one shared state: the food database, today's meals, the daily targets, the
 * loading flag and the two dialogs' open state. `AppProvider` loads the stored values once, and
 * from then on saves every change of the foods, the meals or the targets through the storage
 * routines. Screens read it with `useAppContext` and change it only through its operations;
 * totals and other derived values are computed where they are shown. Beside it, the provider
 * offers the diary of past days (`DiaryContext.tsx`), to which Reset Day hands the day it ends.
 */
import { createContext, useContext, useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState } from 'react';
import type { ReactNode, RefObject } from 'react';
import { hasEntries, newDayRecord } from '../nutrition/dayRecord';
import type { DayRecord } from '../nutrition/dayRecord';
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
import type { StoredMeal } from '../nutrition/stored/usableStoredData';
import { appReducer, createInitialState } from './appReducer';
import { Diary } from './diary';
import { DiaryContext } from './DiaryContext';
import type { AppAction, AppState, PlacedEntry } from './appReducer';

export type { PlacedEntry } from './appReducer';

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
  /** Puts `entry` in the place of the meal's `entryIndex`-th entry (an amount changed). */
  changeEntryInMeal: (mealIndex: number, entryIndex: number, entry: MealEntry) => void;
  /**
   * Keeps a day with entries in the diary, empties the four meals and saves them at once;
   * settles when that save has completed, with what became of the day.
   */
  resetDay: () => Promise<ResetOutcome>;
  /** Puts entries taken out of a meal back in their places, as they were (an undone removal). */
  putBackEntries: (mealIndex: number, entries: readonly PlacedEntry[]) => void;
  /** Takes targets that the caller has already normalised. */
  updateDailyTargets: (targets: MacroTargets) => void;
  setIsAddFoodModalOpen: (isOpen: boolean) => void;
  setCurrentMealIndex: (mealIndex: number | null) => void;
  setIsAddNewFoodModalOpen: (isOpen: boolean) => void;
  setFoodToEdit: (food: Food | null) => void;
}

/** What Reset Day did with the day: kept it in the diary, found nothing to keep, or could not keep it (it stays today's). */
export type ResetOutcome = { kept: DayRecord } | { kept: null; reason: 'empty' | 'failed' };

export const AppContext = createContext<AppContextValue | null>(null);

export function AppProvider({ children }: { children?: ReactNode }) {
  const [state, dispatch] = useReducer(appReducer, undefined, createInitialState);
  const [diary] = useState(() => new Diary());
  const latest = useRef(state);
  useLayoutEffect(() => {
    latest.current = state;
  });
  // Reset Day's save of the ended day while it is under way: the meals' saves wait for it.
  const keepingDay = useRef<Promise<boolean> | null>(null);

  useEffect(() => {
    void loadStoredState(dispatch, diary);
  }, [diary]);

  // Every change of a persistent value is a new list or record (see the reducer), so one effect
  // per value, keyed on its identity, saves each change once and changes made in one step once.
  // Declared in this order, the three saves at the end of loading start as foods, meals, targets.
  const { foods, meals, dailyTargets, isLoading } = state;
  useEffect(() => {
    if (!isLoading) void saveFoods(foods);
  }, [foods, isLoading]);
  useEffect(() => {
    if (isLoading) return;
    // While Reset Day keeps the day in the diary, the day's file is not emptied: a save of meals
    // made meanwhile is written once the day is kept, and not at all when it could not be.
    const keeping = keepingDay.current;
    if (keeping === null) void saveTodayMeals(meals);
    else
      void keeping.then((kept) => {
        if (kept) void saveTodayMeals(meals);
      });
  }, [meals, isLoading]);
  useEffect(() => {
    if (!isLoading) void saveDailyTargets(dailyTargets);
  }, [dailyTargets, isLoading]);

  const operations = useMemo(() => createOperations(dispatch, { diary, latest, keepingDay }), [diary]);
  const value = useMemo<AppContextValue>(() => ({ ...state, ...operations }), [state, operations]);
  return (
    <AppContext.Provider value={value}>
      <DiaryContext.Provider value={diary}>{children}</DiaryContext.Provider>
    </AppContext.Provider>
  );
}

export function useAppContext(): AppContextValue {
  const context = useContext(AppContext);
  if (!context) throw new Error('useAppContext must be used within an AppProvider');
  return context;
}

type Operations = Omit<AppContextValue, keyof AppState>;

interface ResetDayParts {
  diary: Diary;
  /** The state as last shown. */
  latest: RefObject<AppState>;
  keepingDay: RefObject<Promise<boolean> | null>;
}

function createOperations(dispatch: (action: AppAction) => void, { diary, latest, keepingDay }: ResetDayParts): Operations {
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
    changeEntryInMeal: (mealIndex, entryIndex, entry) => dispatch({ type: 'changeEntryInMeal', mealIndex, entryIndex, entry }),
    resetDay: async () => {
      console.info('resetDay function in AppContext called');
      // The day goes to the diary first; its meals are let go only once its month's file has
      // been written (see the meals' save rule), so a cut between the two saves loses nothing.
      const { meals: day, dailyTargets } = latest.current;
      const record = hasEntries(day) ? newDayRecord(day, dailyTargets, Date.now()) : null;
      const keeping = record === null ? null : diary.archive(record);
      keepingDay.current = keeping;
      const freshMeals = emptyDay();
      console.info('freshMeals created:', freshMeals);
      dispatch({ type: 'mealsReplaced', meals: freshMeals });
      console.info('setMeals called with freshMeals');
      if (keeping !== null) {
        const kept = await keeping;
        if (keepingDay.current === keeping) keepingDay.current = null;
        if (!kept) {
          dispatch({ type: 'endedDayKept', meals: day });
          return { kept: null, reason: 'failed' };
        }
      }
      // Saved directly as well as by the save rule, so the day is on disk once this settles.
      await saveTodayMeals(freshMeals);
      console.info('meals file updated directly');
      return record === null ? { kept: null, reason: 'empty' } : { kept: record };
    },
    putBackEntries: (mealIndex, entries) => dispatch({ type: 'entriesPutBack', mealIndex, entries }),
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
async function loadStoredState(dispatch: (action: AppAction) => void, diary: Diary): Promise<void> {
  await initializeStorage();

  // The three files are asked for at once. The day is taken as soon as it is there: while a large
  // food database is still on its way, the screen beneath the overlay is laid out with the day's
  // entries (a first layout of entries is slow, for the lookups of their fonts), instead of
  // after the foods have come. The home screen shows no food of the database.
  const loadingFoods = loadFoods();
  const [{ meals, outcome }, dailyTargets] = await Promise.all([loadTodayMeals(), loadDailyTargets()]);
  dispatch({ type: 'mealsReplaced', meals });
  dispatch({ type: 'dailyTargetsLoaded', dailyTargets });
  // Taken even when empty: the list stands for what the file held, which is written back as it was.
  dispatch({ type: 'foodsLoaded', foods: await loadingFoods });
  if (outcome === 'merged') await saveTodayMeals(meals);
  dispatch({ type: 'loadingFinished' });

  // Start-up reads no history file; this check waits until the day has been shown.
  if (hasEntries(meals)) afterFirstPaint(() => void finishCutReset(dispatch, diary, meals));
}

/**
 * A Reset Day cut short between its two saves (the program killed, the machine off) leaves the
 * day both in the diary and in today's meals. When the month of today's meals holds a record of
 * exactly these meals, the reset is finished: their entries leave today's meals, and whatever
 * was added since the start stays.
 */
async function finishCutReset(dispatch: (action: AppAction) => void, diary: Diary, meals: StoredMeal[]): Promise<void> {
  const date = await diary.dateOfEndedDay(meals, Date.now());
  if (date === null) return;
  console.info('Finished a Reset Day that was cut short; the day is in History:', date);
  dispatch({ type: 'archivedEntriesLeft', meals });
}

function afterFirstPaint(run: () => void): void {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(run));
  else setTimeout(run);
}
