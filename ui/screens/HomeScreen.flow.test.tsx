import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { recordConsoleLines } from '../../testing/consoleSpies';
import { FakeHostBridge, type FakeHostBridgeOptions } from '../../testing/fakeHostBridge';
import type { Meal } from '../../nutrition/records';
import { chickenAtLunchDay, chickenBreast, chickenBreast150g, numberedFoods, rice } from '../../testing/sampleFoods';
import { AppProvider } from '../../state/AppContext';
import { StatusArea } from '../status/StatusArea';
import { HomeScreen } from './HomeScreen';

// The home screen over the real shared state and storage routines, with only the host's store
// service replaced, so a flow is followed from the click to the file written.

async function renderLoadedHome(files: FakeHostBridgeOptions['files'] = {}) {
  const bridge = FakeHostBridge.install({ files });
  const user = userEvent.setup();
  const view = render(
    <AppProvider>
      <HomeScreen />
      <StatusArea />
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

  it('logs a food in a portion, shows the count beside the quantity, and changes it to another count in its place', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000555000);
    const bread = { ...chickenBreast, id: 'food-1700000000020', name: 'Bread', portions: [{ name: 'slice', quantity: 28 }], brand: 'Bakery' };
    const kept = { id: 'food-1-2', name: 'Rice', quantity: 1, unit: 'serving', protein: 1, carbs: 2, fats: 3, calories: 40 };
    const day = ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name, index) => ({ name, foods: index === 0 ? [kept] : [] }));
    const { bridge, user, container } = await renderLoadedHome({ 'foods.json': { foods: [bread] }, 'meals.json': { meals: day } });

    await user.click(screen.getByRole('button', { name: 'Add food to Breakfast' }));
    await user.type(screen.getByLabelText('Search Food:'), 'bread');
    await user.click(screen.getByText('Bread', { selector: 'li' }));
    await user.selectOptions(screen.getByRole('combobox', { name: 'Quantity in' }), 'slice (28 g)');
    await user.type(screen.getByLabelText('Quantity (slice):'), '2{Enter}');

    const rows = () => [...container.querySelectorAll('.meal-card')[0]!.querySelectorAll('.food-item')];
    const second = () => rows()[1]!;
    expect(second().querySelector('.food-portion')).toHaveTextContent(/^2 × slice$/);
    expect(second().querySelector('.food-quantity')).toHaveTextContent(/^56 g$/);
    expect(second().querySelector('.food-calories')).toHaveTextContent('92 kcal');
    const logged = { id: 'food-1700000000020-1700000555000', name: 'Bread', quantity: 56, unit: 'g', protein: 17.36, carbs: 0, fats: 2.02, calories: 92, portion: { name: 'slice', count: 2 } };
    await waitFor(() => expect(storedMeals(bridge)[0]!.foods).toEqual([kept, logged]));

    await user.click(within(second() as HTMLElement).getByRole('button', { name: 'Edit amount: Bread' }));
    const amount = screen.getByLabelText('Quantity (slice):');
    expect(amount).toHaveValue(2);
    await user.clear(amount);
    await user.type(amount, '3{Enter}');

    expect(screen.queryByRole('dialog')).toBeNull();
    expect(rows()).toHaveLength(2);
    expect(second().querySelector('.food-portion')).toHaveTextContent(/^3 × slice$/);
    expect(second().querySelector('.food-quantity')).toHaveTextContent(/^84 g$/);
    expect(container.querySelector('.daily-calories-value')).toHaveTextContent(/^178$/);
    await waitFor(() =>
      expect(storedMeals(bridge)[0]!.foods).toEqual([kept, { ...logged, quantity: 84, protein: 26.04, fats: 3.03, calories: 138, portion: { name: 'slice', count: 3 } }]),
    );
  });

  it('a confirmed reset writes its console lines in order and empties every meal at once', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(new Date(2026, 2, 15, 12).getTime());
    const entry = { id: `food-1-${new Date(2026, 2, 14, 9).getTime()}`, name: 'Rice', quantity: 1, unit: 'serving', protein: 1, carbs: 2, fats: 3, calories: 40 };
    const meals = ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name) => ({ name, foods: [entry] }));
    const { bridge, user, container } = await renderLoadedHome({ 'meals.json': { meals } });
    expect(container.querySelectorAll('.food-item')).toHaveLength(4);

    // An offer to undo a removal of the ending day goes with it.
    await user.click(within(container.querySelectorAll('.meal-card')[3] as HTMLElement).getByRole('button', { name: /^Remove\b/ }));
    expect(screen.getByRole('status')).toHaveTextContent(/^Removed RiceUndo$/);
    const lines = recordConsoleLines();

    await user.click(screen.getByRole('button', { name: 'Reset Day' }));
    await user.click(within(container.querySelector('.modal-content') as HTMLElement).getByRole('button', { name: 'Reset Day' }));

    expect(container.querySelector('.modal-overlay')).toBeNull();
    expect(screen.getAllByText('No foods added yet')).toHaveLength(4);
    expect(screen.queryByRole('button', { name: 'Undo' })).toBeNull();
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
    // Once the day is on disk, the status area says where it went and leads there.
    const status = await screen.findByText(/^The day was saved to History as /);
    expect(status).toHaveTextContent('The day was saved to History as Sat 14 Mar.');
    expect(within(screen.getByRole('status')).getByRole('link', { name: 'Show it' })).toHaveAttribute('href', '/history/2026-03-14');
  });

  it('a removed entry is saved at once, and Undo brings the very entry back in its place and saves again', async () => {
    const entry = (id: string, name: string) => ({ id, name, quantity: 1, unit: 'serving', protein: 1, carbs: 2, fats: 3, calories: 40 });
    const odd = { ...entry('food-1-2', 'Rice'), note: 'from a sync tool' };
    const meals = [{ name: 'Breakfast', foods: [] }, { name: 'Lunch', foods: [entry('food-3-4', 'Soup'), odd, entry('food-5-6', 'Tea')] }, { name: 'Dinner', foods: [] }, { name: 'Snacks', foods: [] }];
    const { bridge, user, container } = await renderLoadedHome({ 'meals.json': { meals } });
    const lunchNames = () => [...container.querySelectorAll('.meal-card')[1]!.querySelectorAll('.food-name')].map((name) => name.textContent);

    await user.click(within(container.querySelectorAll('.meal-card')[1] as HTMLElement).getAllByRole('button', { name: /^Remove\b/ })[1]!);
    expect(lunchNames()).toEqual(['Soup', 'Tea']);
    await waitFor(() => expect(storedMeals(bridge)[1]!.foods.map((food) => food.name)).toEqual(['Soup', 'Tea']));
    expect(screen.getByRole('status')).toHaveTextContent(/^Removed RiceUndo$/);

    await user.click(within(screen.getByRole('status')).getByRole('button', { name: 'Undo' }));
    expect(lunchNames()).toEqual(['Soup', 'Rice', 'Tea']);
    await waitFor(() => expect(storedMeals(bridge)).toEqual(meals));
    expect(screen.getByRole('status')).toHaveTextContent(/^Put back Rice\.$/);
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
