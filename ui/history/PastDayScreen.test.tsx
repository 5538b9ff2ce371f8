import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_TARGETS, createDefaultMeals } from '../../nutrition/records';
import type { MealEntry } from '../../nutrition/records';
import { renderWithAppState, expectStored, type StoredData } from '../../testing/renderWithAppState';
import { AppShell } from '../shell/AppShell';
// Loaded before the shell asks for it, so that its first showing waits for no module load.
import './PastDayScreen';

const NOW = new Date(2026, 2, 15, 12).getTime();
const ADDED = new Date(2026, 2, 14, 8).getTime();

const oats: MealEntry = { id: `food-1700000000000-${ADDED}`, name: 'Oats', quantity: 50, unit: 'g', protein: 6.5, carbs: 33, fats: 3.5, calories: 190 };
const milk: MealEntry = { id: `food-1700000000001-${ADDED + 1}`, name: 'Milk', quantity: 200, unit: 'ml', protein: 6.8, carbs: 9.6, fats: 7.2, calories: 128 };
const stew: MealEntry = { id: `food-1700000000002-${ADDED + 2}`, name: 'Stew', quantity: 300, unit: 'g', protein: 30, carbs: 40, fats: 12, calories: 388 };

/** The record of 14 March 2026 as its file holds it, with a field of a newer version on the day and on an entry. */
function storedDay(endedAt = '2026-03-14T21:00:00.000Z') {
  const meals = createDefaultMeals();
  meals[0].foods.push(oats, { ...milk, brand: 'Dairy Co' } as MealEntry);
  meals[2].foods.push(stew);
  return { date: '2026-03-14', endedAt, meals, mood: 'good', targets: { protein: 120, carbs: 200, fats: 70, calories: 2000 } };
}

async function showPath(path: string, data: StoredData) {
  window.history.replaceState(null, '', path);
  const user = userEvent.setup();
  const view = await renderWithAppState(<AppShell />, data);
  return { ...view, user };
}

const card = (name: string) => screen.getByRole('heading', { name, level: 3 }).closest('.meal-card') as HTMLElement;

// The whole page is shown: on a busy machine its first showing takes a while.
const FIRST_SHOWING = { timeout: 20_000 };

beforeEach(() => {
  vi.spyOn(Date, 'now').mockReturnValue(NOW);
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('a past day', () => {
  it('shows its meals and totals against its own targets', async () => {
    await showPath('/history/2026-03-14', { history: { '2026-03': [storedDay()] } });
    const summary = (await screen.findByRole('heading', { name: 'Saturday 14 March 2026', level: 2 }, FIRST_SHOWING)).closest('.daily-summary')!;
    expect(summary.querySelector('.daily-calories-value')).toHaveTextContent('706');
    expect(summary.querySelector('.daily-calories-target')).toHaveTextContent('of 2000');
    expect([...summary.querySelectorAll('.macro-values')].map((values) => values.textContent)).toEqual(['43.3g/120g', '82.6g/200g', '22.7g/70g']);
    expect([...card('Breakfast').querySelectorAll('.food-name')].map((name) => name.textContent)).toEqual(['Oats', 'Milk']);
    expect(card('Lunch')).toHaveTextContent('Nothing logged');
    expect(within(card('Lunch')).queryByRole('button')).toBeNull();
  });

  it('logs an entry or a whole meal again into today, as new entries with the same amounts', async () => {
    const today = createDefaultMeals();
    today[0].foods.push({ ...oats, id: 'food-9-1' });
    const { user, bridge } = await showPath('/history/2026-03-14', { meals: today, history: { '2026-03': [storedDay()] } });
    await user.click(await screen.findByRole('button', { name: 'Log again: Stew' }, FIRST_SHOWING));
    expect(screen.getByRole('status')).toHaveTextContent("Stew logged again in today's Dinner.");
    await user.click(screen.getByRole('button', { name: 'Log again: Breakfast' }));
    expect(screen.getByRole('status')).toHaveTextContent("2 entries logged again in today's Breakfast.");

    const expected = createDefaultMeals();
    expected[0].foods.push(
      { ...oats, id: 'food-9-1' },
      { ...oats, id: `food-1700000000000-${NOW}` },
      { ...milk, id: `food-1700000000001-${NOW + 1}` },
    );
    expected[2].foods.push({ ...stew, id: `food-1700000000002-${NOW}` });
    await expectStored(bridge, 'meals.json', 'meals', expected);
    // The past day stays as it was.
    expect(bridge.fileValue('history/2026-03.json', 'days')).toEqual([storedDay()]);
  });

  it('removes one entry after a confirmation, keeping what the file holds beyond it', async () => {
    const { user, bridge } = await showPath('/history/2026-03-14', { history: { '2026-03': [storedDay()] } });
    await user.click(await screen.findByRole('button', { name: 'Remove Oats from this day' }, FIRST_SHOWING));
    const dialog = screen.getByRole('dialog', { name: 'Remove Entry' });
    expect(dialog).toHaveAccessibleDescription('Are you sure you want to remove Oats from Saturday 14 March 2026?');
    await user.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(bridge.writes.filter((write) => write.path.startsWith('history/'))).toEqual([]);

    await user.click(screen.getByRole('button', { name: 'Remove Oats from this day' }));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Remove' }));
    expect([...card('Breakfast').querySelectorAll('.food-name')].map((name) => name.textContent)).toEqual(['Milk']);
    const expected = storedDay();
    expected.meals[0].foods.shift();
    await expectStored(bridge, 'history/2026-03.json', 'days', [expected]);
    // Focus stays where the removed entry was: on the next one's mark.
    expect(document.activeElement).toHaveAccessibleName('Remove Milk from this day');

    // The status area offers the way back: the very entry, in its place, saved again.
    expect(screen.getByRole('status')).toHaveTextContent(/^Removed OatsUndo$/);
    await user.click(within(screen.getByRole('status')).getByRole('button', { name: 'Undo' }));
    expect([...card('Breakfast').querySelectorAll('.food-name')].map((name) => name.textContent)).toEqual(['Oats', 'Milk']);
    await expectStored(bridge, 'history/2026-03.json', 'days', [storedDay()]);
    expect(screen.getByRole('status')).toHaveTextContent(/^Put back Oats\.$/);
  });

  it('cannot undo a removal once its day has been deleted', async () => {
    const other = { ...storedDay('2026-03-14T23:00:00.000Z'), mood: 'tired' };
    const { user, bridge } = await showPath('/history/2026-03-14', { history: { '2026-03': [storedDay(), other] } });
    await user.click(await screen.findByRole('button', { name: 'Remove Oats from this day' }, FIRST_SHOWING));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Remove' }));
    await user.click(screen.getByRole('button', { name: 'Delete Day' }));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await expectStored(bridge, 'history/2026-03.json', 'days', [other]);
    await user.click(within(screen.getByRole('status')).getByRole('button', { name: 'Undo' }));
    expect(await screen.findByRole('status')).toHaveTextContent('That removal can no longer be undone: the day has changed since.');
    await expectStored(bridge, 'history/2026-03.json', 'days', [other]);
  });

  it('changes an entry\'s amount in its month file, keeping its place, its id and what else the file holds', async () => {
    const { user, bridge } = await showPath('/history/2026-03-14', { history: { '2026-03': [storedDay()] } });
    await user.click(await screen.findByRole('button', { name: 'Edit amount: Milk' }, FIRST_SHOWING));
    const dialog = screen.getByRole('dialog', { name: 'Edit Amount: Milk' });
    const amount = within(dialog).getByLabelText('Quantity (ml):');
    expect(amount).toHaveValue(200);
    await user.clear(amount);
    await user.type(amount, '300');
    // 1.5 times the entry's own amounts.
    expect([...dialog.querySelectorAll('.calculated-macros p')].map((line) => line.textContent)).toEqual([
      'Protein: 10.2g',
      'Carbs: 14.4g',
      'Fats: 10.8g',
      'Calories: 192 kcal',
    ]);
    await user.click(within(dialog).getByRole('button', { name: 'Save' }));

    expect(screen.queryByRole('dialog')).toBeNull();
    expect([...card('Breakfast').querySelectorAll('.food-quantity')].map((quantity) => quantity.textContent)).toEqual(['50 g', '300 ml']);
    expect(document.querySelector('.past-day-screen .daily-calories-value')).toHaveTextContent('770');
    const expected = storedDay();
    expected.meals[0].foods[1] = { ...expected.meals[0].foods[1]!, quantity: 300, protein: 10.2, carbs: 14.4, fats: 10.8, calories: 192 };
    await expectStored(bridge, 'history/2026-03.json', 'days', [expected]);
    expect(document.activeElement).toHaveAccessibleName('Edit amount: Milk');
  });

  it('deletes the whole day after a confirmation and goes back to History', async () => {
    const other = { ...storedDay('2026-03-14T23:00:00.000Z'), mood: 'tired' };
    const { user, bridge } = await showPath('/history/2026-03-14', { history: { '2026-03': [storedDay(), other] } });
    await user.click(await screen.findByRole('button', { name: 'Delete Day' }, FIRST_SHOWING));
    const dialog = screen.getByRole('dialog', { name: 'Delete Day' });
    expect(dialog).toHaveAccessibleDescription('Are you sure you want to delete Saturday 14 March 2026 from History?');
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }));
    expect(window.location.pathname).toBe('/history');
    await expectStored(bridge, 'history/2026-03.json', 'days', [other]);
    // The deleted day held a field the page does not know: the month as it was is kept beside its file.
    const copies = bridge.writes.filter((write) => /^history\/2026-03\.json\.corrupt-\d+$/.test(write.path));
    expect(copies.map((copy) => copy.contents.days)).toEqual([[storedDay(), other]]);
  });

  it('shows each record of a date with two at a path of its own', async () => {
    const later = { ...storedDay('2026-03-14T23:00:00.000Z'), targets: { ...DEFAULT_TARGETS } };
    // Stored later first: the paths follow when the records ended, not where they sit.
    await showPath('/history/2026-03-14/2', { history: { '2026-03': [later, storedDay()] } });
    const heading = await screen.findByRole('heading', { level: 2, name: /^Saturday 14 March 2026, ended \d\d:\d\d$/ }, FIRST_SHOWING);
    expect(heading.closest('.daily-summary')!.querySelector('.daily-calories-target')).toHaveTextContent('of 1918');
  });

  it.each([
    ['/history/2026-03-14/3', 'History keeps no record 3 of Saturday 14 March 2026.'],
    ['/history/2026-03-13', 'History keeps no day of Friday 13 March 2026.'],
    ['/history/2025-03-13', 'History keeps no day of Thursday 13 March 2025.'],
  ])('at %s, which names no kept record, says so', async (path, message) => {
    const { bridge } = await showPath(path, { history: { '2026-03': [storedDay()] } });
    expect(await screen.findByText(message, {}, FIRST_SHOWING)).toBeInTheDocument();
    // A month without a file is not opened: the exit save would write it.
    expect(bridge.commandLog()).not.toContain('store.load history/2025-03.json');
  });
});
