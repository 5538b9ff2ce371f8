import type { ReactNode } from 'react';
import { vi } from 'vitest';
import { DEFAULT_TARGETS, createDefaultMeals } from '../nutrition/records';
import { AppContext, type AppContextValue } from '../state/AppContext';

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
    resetDay: vi.fn(() => Promise.resolve()),
    updateDailyTargets: vi.fn(),
    setIsAddFoodModalOpen: vi.fn(),
    setCurrentMealIndex: vi.fn(),
    setIsAddNewFoodModalOpen: vi.fn(),
    setFoodToEdit: vi.fn(),
    ...overrides,
  };
}

export function WithAppContext({ value, children }: { value: AppContextValue; children: ReactNode }) {
  return <AppContext.Provider value={value}>{children}</AppContext.Provider>;
}
