import { describe, expect, test } from 'vitest';
import type { Food, MealEntry } from '../nutrition/records';
import { repairMealList } from '../nutrition/stored/repairMealList';
import { madeByPage, storedForm } from '../nutrition/stored/storedForm';
import { usableMeals } from '../nutrition/stored/usableStoredData';
import type { Stored } from '../nutrition/stored/storedForm';
import type { StoredMeal } from '../nutrition/stored/usableStoredData';
import { appReducer, createInitialState } from './appReducer';
import type { AppAction, AppState } from './appReducer';

const food = (id: string, name = id): Stored<Food> => madeByPage({
  id, name, unit: 'g', macroPer: 100, protein: 1, carbs: 2, fats: 3, calories: 39,
});
const entry = (id: string, name = id): Stored<MealEntry> => madeByPage({
  id, name, quantity: 100, unit: 'g', protein: 1, carbs: 2, fats: 3, calories: 39,
});
const meal = (name: string, foods: Stored<MealEntry>[]): StoredMeal => madeByPage({ name, foods });

function readyState(overrides: Partial<AppState> = {}): AppState {
  return { ...createInitialState(), isLoading: false, ...overrides };
}

describe('appReducer', () => {
  test('updateFood replaces every food with the id in place, and sets a new list when none matches', () => {
    const state = readyState({ foods: [food('a'), food('b'), food('a', 'old twin')] });
    const edited = food('a', 'edited');
    expect(appReducer(state, { type: 'updateFood', food: edited }).foods).toEqual([edited, food('b'), edited]);

    const unmatched = appReducer(state, { type: 'updateFood', food: food('z') });
    expect(unmatched.foods).toEqual(state.foods);
    expect(unmatched.foods).not.toBe(state.foods);
  });

  test('deleteFood removes every food with the id and leaves logged entries alone', () => {
    const meals = [meal('Breakfast', [entry('a-1', 'Oats')])];
    const state = readyState({ foods: [food('a'), food('b'), food('a')], meals });
    const next = appReducer(state, { type: 'deleteFood', id: 'a' });
    expect(next.foods).toEqual([food('b')]);
    expect(next.meals).toBe(meals);
  });

  test('changeEntryInMeal puts the entry in the place of that one entry only, and the file keeps its other fields', () => {
    const stored = { id: 'a-1', name: 'Oats', quantity: 100, unit: 'g', protein: 1, carbs: 2, fats: 3, calories: 39, brand: 'Acme' };
    const [breakfast] = usableMeals(repairMealList([{ name: 'Breakfast', foods: [stored, stored] }]), null);
    const state = readyState({ meals: [breakfast!] });
    const changed = { ...breakfast!.foods[1]!, quantity: 50, protein: 0.5, carbs: 1, fats: 1.5, calories: 20 };
    const next = appReducer(state, { type: 'changeEntryInMeal', mealIndex: 0, entryIndex: 1, entry: changed });
    expect(next.meals[0]!.foods[0]).toBe(breakfast!.foods[0]);
    expect(storedForm(next.meals[0]!.foods)).toEqual([stored, { ...stored, quantity: 50, protein: 0.5, carbs: 1, fats: 1.5, calories: 20 }]);
  });

  test('removeFoodFromMeal removes every entry sharing the id, in that meal only', () => {
    const state = readyState({
      meals: [meal('Breakfast', [entry('f-1'), entry('f-2'), entry('f-1')]), meal('Lunch', [entry('f-1')])],
    });
    const next = appReducer(state, { type: 'removeFoodFromMeal', mealIndex: 0, entryId: 'f-1' });
    expect(next.meals).toEqual([
      { name: 'Breakfast', foods: [entry('f-2')] },
      { name: 'Lunch', foods: [entry('f-1')] },
    ]);
  });

  test('addFoodToMeal appends at the end of that meal only', () => {
    const state = readyState({
      meals: [meal('Breakfast', [entry('x')]), meal('Lunch', [])],
    });
    const next = appReducer(state, { type: 'addFoodToMeal', mealIndex: 0, entry: entry('y') });
    expect(next.meals).toEqual([{ name: 'Breakfast', foods: [entry('x'), entry('y')] }, { name: 'Lunch', foods: [] }]);
    expect(next.meals[1]).toBe(state.meals[1]);
  });

  test('every change of a persistent value gives it a new identity, even with equal content', () => {
    const state = readyState();
    const changes: [AppAction, keyof AppState][] = [
      [{ type: 'addFood', food: food('a') }, 'foods'],
      [{ type: 'deleteFood', id: 'none' }, 'foods'],
      [{ type: 'removeFoodFromMeal', mealIndex: 0, entryId: 'none' }, 'meals'],
      [{ type: 'updateDailyTargets', dailyTargets: state.dailyTargets }, 'dailyTargets'],
    ];
    for (const [action, field] of changes) {
      expect(appReducer(state, action)[field]).not.toBe(state[field]);
    }
  });

  test('dialog fields change nothing persistent', () => {
    const state = readyState();
    const next = [
      { type: 'setIsAddFoodModalOpen', isOpen: true },
      { type: 'setCurrentMealIndex', mealIndex: 2 },
      { type: 'setIsAddNewFoodModalOpen', isOpen: true },
      { type: 'setFoodToEdit', food: food('a') },
    ].reduce((current, action) => appReducer(current, action as AppAction), state);
    expect(next).toMatchObject({
      isAddFoodModalOpen: true, currentMealIndex: 2, isAddNewFoodModalOpen: true, foodToEdit: food('a'),
    });
    expect([next.foods, next.meals, next.dailyTargets]).toEqual([state.foods, state.meals, state.dailyTargets]);
    expect(next.meals).toBe(state.meals);
  });

  test('an unknown action is refused', () => {
    expect(() => appReducer(readyState(), { type: 'renameMeal' } as unknown as AppAction)).toThrow(
      'Unknown action',
    );
  });
});
