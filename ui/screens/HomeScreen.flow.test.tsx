import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { recordConsoleLines } from '../../testing/consoleSpies';
import { FakeHostBridge, type FakeHostBridgeOptions } from '../../testing/fakeHostBridge';
import type { Meal } from '../../nutrition/records';
import { chickenAtLunchDay, chickenBreast, chickenBreast150g, numberedFoods, rice } from '../../testing/sampleFoods';
import { AppProvider } from '../../state/AppContext';
import { HomeScreen } from './HomeScreen';

// The home screen over the real shared state and storage routines, with only the host's store
// service replaced, so a flow is followed from the click to the file written.

async function renderLoadedHome(files: FakeHostBridgeOptions['files'] = {}) {
  const bridge = FakeHostBridge.install({ files });
  const user = userEvent.setup();
  const view = render(
    <AppProvider>
      <HomeScreen />
    </AppProvider>,
  );
  // The start-up load ends by saving all three values once; wait for the meals' write.
  await waitFor(() => expect(bridge.writes.some((write) => write.path === 'meals.json')).toBe(true));
  return { ...view, bridge, user };
}

const storedMeals = (bridge: FakeHostBridge) => bridge.fileValue('meals.json', 'meals') as Meal[];

afterEach(() => {
  FakeHostBridge.uninstall();
  vi.restoreAllMocks();
});

describe('HomeScreen over the shared state', () => {
  it('logs a portion through the dialog into the meal, the summary and the meals file', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000555000);
    const { bridge, user, container } = await renderLoadedHome({ 'foods.json': { foods: [chickenBreast] } });

    await user.click(screen.getByRole('button', { name: 'Add food to Lunch' }));
    expect(screen.getByRole('heading', { name: 'Add Food to Lunch' })).toBeInTheDocument();
    await user.type(screen.getByLabelText('Search Food:'), 'breast');
    await user.click(screen.getByText('Chicken Breast', { selector: 'li' }));
    await user.type(screen.getByLabelText('Quantity (g):'), '150{Enter}');

    expect(container.querySelector('.modal-overlay')).toBeNull();
    const lunch = container.querySelectorAll('.meal-card')[1] as HTMLElement;
    expect(within(lunch).getByText('248 kcal', { selector: '.food-calories' })).toBeInTheDocument();
    expect(container.querySelector('.daily-calories-value')).toHaveTextContent(/^248$/);
    await waitFor(() =>
      expect(storedMeals(bridge)[1]!.foods).toEqual([{ id: 'food-1700000000001-1700000555000', ...chickenBreast150g }]),
    );
  });

  it('a confirmed reset writes its console lines in order and empties every meal at once', async () => {
    const entry = { id: 'food-1-2', name: 'Rice', quantity: 1, unit: 'serving', protein: 1, carbs: 2, fats: 3, calories: 40 };
    const meals = ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name) => ({ name, foods: [entry] }));
    const { bridge, user, container } = await renderLoadedHome({ 'meals.json': { meals } });
    expect(container.querySelectorAll('.food-item')).toHaveLength(4);

    const lines = recordConsoleLines();

    await user.click(screen.getByRole('button', { name: 'Reset Day' }));
    await user.click(within(container.querySelector('.modal-content') as HTMLElement).getByRole('button', { name: 'Reset Day' }));

    expect(container.querySelector('.modal-overlay')).toBeNull();
    expect(screen.getAllByText('No foods added yet')).toHaveLength(4);
    expect(lines.slice(0, 6)).toEqual([
      'Reset Day button clicked',
      'User confirmed reset',
      'resetDay function in AppContext called',
      'freshMeals created:',
      'setMeals called with freshMeals',
      'resetDay function called',
    ]);
    await waitFor(() => expect(lines).toContain('meals file updated directly'));
    expect(lines).toHaveLength(7);
    expect(storedMeals(bridge).every((meal) => meal.foods.length === 0)).toBe(true);
  });

  it('quick-adds from the keyboard alone: one serving in the meal, the totals, and the meals file', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000666000);
    const { bridge, user, container } = await renderLoadedHome();
    const dinner = () => container.querySelectorAll('.meal-card')[2] as HTMLElement;

    within(dinner()).getByRole('button', { name: 'Quick Add to Dinner' }).focus();
    await user.keyboard('{Enter}');
    expect(screen.getByRole('dialog', { name: 'Quick Add to Dinner' })).toHaveFocus();
    await user.keyboard('{Tab}{Tab}{Tab}300{Tab}10{Tab}{Tab}5{Enter}');

    expect(container.querySelector('.modal-overlay')).toBeNull();
    expect(within(dinner()).getByRole('button', { name: 'Quick Add to Dinner' })).toHaveFocus();
    const rows = (selector: string) => [...dinner().querySelectorAll(selector)].map((element) => element.textContent);
    expect(rows('.food-name, .food-calories, .food-quantity, .macro')).toEqual(['Quick add', '300 kcal', '1 serving', 'P: 10g', 'C: 0g', 'F: 5g']);
    expect(container.querySelector('.daily-calories-value')).toHaveTextContent(/^300$/);
    const quickAdd = { id: 'quick-add-1700000666000', name: 'Quick add', quantity: 1, unit: 'serving', protein: 10, carbs: 0, fats: 5, calories: 300 };
    await waitFor(() => expect(storedMeals(bridge)[2]!.foods).toEqual([quickAdd]));

    // A second one in the same millisecond gets an id of its own, so removing one leaves the other.
    await user.click(within(dinner()).getByRole('button', { name: 'Quick Add to Dinner' }));
    await user.type(screen.getByLabelText('Name'), 'Coffee');
    await user.type(screen.getByLabelText('Calories (kcal)'), '5{Enter}');
    await waitFor(() => expect(storedMeals(bridge)[2]!.foods.map((entry) => entry.id)).toEqual([quickAdd.id, 'quick-add-1700000666001']));
    await user.click(within(dinner()).getAllByRole('button', { name: /^Remove\b/ })[0]!);
    await waitFor(() => expect(storedMeals(bridge)[2]!.foods.map((entry) => entry.name)).toEqual(['Coffee']));
  });

  it("offers today's foods under Recent, newest first, but not a food deleted since", async () => {
    const deleted = { ...chickenBreast, id: 'food-1700000000009', name: 'Deleted' };
    const logged = (food: typeof chickenBreast, time: number) => ({ ...chickenBreast150g, id: `${food.id}-${time}`, name: food.name });
    const meals = [
      { name: 'Breakfast', foods: [logged(chickenBreast, 1700000001000), logged(deleted, 1700000009000)] },
      { name: 'Lunch', foods: [logged(rice, 1700000002000)] },
      { name: 'Dinner', foods: [{ ...chickenBreast150g, id: 'quick-add-1700000003000', name: 'Quick add' }] },
      { name: 'Snacks', foods: [] },
    ];
    const { user, container } = await renderLoadedHome({ 'foods.json': { foods: [chickenBreast, rice] }, 'meals.json': { meals } });
    await user.click(screen.getByRole('button', { name: 'Add food to Snacks' }));
    expect([...container.querySelectorAll('.recent-food-item')].map((item) => item.textContent)).toEqual(['Rice', 'Chicken Breast']);
  });

  it('reads the newest months of the diary, only when the dialog opens and only until it has eight foods', async () => {
    const foods = numberedFoods(10);
    const at = (food: number, time: number) => ({ ...chickenBreast150g, id: `food-${food}-${time}`, name: `Food ${food}` });
    const minute = 60_000;
    const march = Date.UTC(2026, 2, 10, 12);
    const dayRecord = (date: string, entries: ReturnType<typeof at>[]) => ({
      date,
      endedAt: `${date}T22:00:00.000Z`,
      targets: { protein: 96, carbs: 240, fats: 64, calories: 1918 },
      meals: ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name, index) => ({ name, foods: index === 0 ? entries : [] })),
    });
    const { bridge, user, container } = await renderLoadedHome({
      'foods.json': { foods },
      'meals.json': { meals: [{ name: 'Breakfast', foods: [at(1, Date.UTC(2026, 3, 2, 8))] }, ...chickenAtLunchDay.slice(1)] },
      'history/2026-03.json': { days: [dayRecord('2026-03-10', [2, 3, 4, 5, 6, 7].map((food) => at(food, march + food * minute)))] },
      'history/2026-02.json': { days: [dayRecord('2026-02-10', [at(8, Date.UTC(2026, 1, 10, 8)), at(9, Date.UTC(2026, 1, 10, 9))])] },
      'history/2026-01.json': { days: [dayRecord('2026-01-10', [at(10, Date.UTC(2026, 0, 10, 8))])] },
    });
    const historyLoads = () => bridge.commandLog().filter((command) => command.startsWith('store.load history/'));
    expect(historyLoads()).toEqual([]);

    await user.click(screen.getByRole('button', { name: 'Add food to Lunch' }));
    const recent = () => [...container.querySelectorAll('.recent-food-item')].map((item) => item.textContent);
    await waitFor(() => expect(recent()).toHaveLength(8));
    expect(recent()).toEqual(['Food 1', 'Food 7', 'Food 6', 'Food 5', 'Food 4', 'Food 3', 'Food 2', 'Food 9']);
    expect(historyLoads()).toEqual(['store.load history/2026-03.json', 'store.load history/2026-02.json']);
  });
});
