import { useState, type ReactNode } from 'react';
import { vi } from 'vitest';
import { DEFAULT_TARGETS, createDefaultMeals } from '../nutrition/records';
import { AppContext, type AppContextValue } from '../state/AppContext';
import { Diary } from '../state/diary';
import { DiaryContext } from '../state/DiaryContext';

/**
 * A shared state for tests of one screen: plain values plus recording operations, so a test
 * states exactly what the screen sees and checks which operations it called.
 */
export function fakeAppContext(overrides: Partial<AppContextValue> = {}): AppContextValue {
  return {
    foods: [],
    meals: createDefaultMeals(),
    dailyTargets: { ...DEFAULT_TARGETS },
    isLoading: false,
    isAddFoodModalOpen: false,
    currentMealIndex: null,
    isAddNewFoodModalOpen: false,
    foodToEdit: null,
    addFood: vi.fn(),
    updateFood: vi.fn(),
    deleteFood: vi.fn(),
    addFoodToMeal: vi.fn(),
    removeFoodFromMeal: vi.fn(),
    changeEntryInMeal: vi.fn(),
    resetDay: vi.fn(() => Promise.resolve({ kept: null, reason: 'empty' as const })),
    putBackEntries: vi.fn(),
    updateDailyTargets: vi.fn(),
    setIsAddFoodModalOpen: vi.fn(),
    setCurrentMealIndex: vi.fn(),
    setIsAddNewFoodModalOpen: vi.fn(),
    setFoodToEdit: vi.fn(),
    ...overrides,
  };
}

/** Offers `value` as the shared state, and beside it a diary of its own, as `AppProvider` does. */
export function WithAppContext({ value, children }: { value: AppContextValue; children: ReactNode }) {
  const [diary] = useState(() => new Diary());
  return (
    <AppContext.Provider value={value}>
      <DiaryContext.Provider value={diary}>{children}</DiaryContext.Provider>
    </AppContext.Provider>
  );
}
