import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_TARGETS, createDefaultMeals } from '../../nutrition/records';
import type { MacroTargets, MealEntry } from '../../nutrition/records';
import { renderWithAppState, type StoredData } from '../../testing/renderWithAppState';
import { AppShell } from '../shell/AppShell';
// Loaded before the shell asks for it, so that its first showing waits for no module load.
import './HistoryScreen';

// Sunday 15 March 2026, at noon wherever the tests run.
const TODAY = new Date(2026, 2, 15, 12).getTime();

function entry(name: string, calories: number, protein = 10): MealEntry {
  return { id: `food-1-${TODAY}`, name, quantity: 100, unit: 'g', protein, carbs: 20, fats: 5, calories };
}

/** A day record as its month file holds it: one entry in Lunch. */
function storedDay(date: string, calories: number, extra: { endedAt?: string; targets?: Partial<MacroTargets> } = {}) {
  const meals = createDefaultMeals();
  meals[1].foods.push(entry('Stew', calories));
  return {
    date,
    endedAt: extra.endedAt ?? `${date}T20:00:00.000Z`,
    meals,
    targets: { ...DEFAULT_TARGETS, ...extra.targets },
  };
}

async function showHistory(data: StoredData) {
  window.history.replaceState(null, '', '/history');
  const user = userEvent.setup();
  const view = await renderWithAppState(<AppShell />, data);
  await screen.findByRole('heading', { name: 'Past days' }, FIRST_SHOWING);
  return { ...view, user };
}

const rowsOf = (table: HTMLElement) =>
  within(table)
    .getAllByRole('row')
    .slice(1)
    .map((row) => [...row.children].map((cell) => cell.textContent));

// The whole page is shown: on a busy machine its first showing takes a while.
const FIRST_SHOWING = { timeout: 20_000 };

beforeEach(() => {
  vi.spyOn(Date, 'now').mockReturnValue(TODAY);
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('the History screen', () => {
  it('lists past days newest first by month, each against its own calorie target, and more months on request', async () => {
    const { user, bridge } = await showHistory({
      history: {
        '2026-03': [storedDay('2026-03-10', 1800), storedDay('2026-03-14', 2100, { targets: { calories: 2200 } })],
        '2026-02': [storedDay('2026-02-27', 1500)],
        '2025-10': [storedDay('2025-10-05', 1700)],
      },
    });
    const list = screen.getByRole('region', { name: 'Past days' });
    await waitFor(() => expect(within(list).getAllByRole('listitem')).toHaveLength(2));
    expect(within(list).getAllByRole('heading', { level: 3 }).map((heading) => heading.textContent)).toEqual(['March 2026']);
    expect(within(list).getAllByRole('link').map((link) => [link.getAttribute('href'), link.textContent])).toEqual([
      ['/history/2026-03-14', 'Sat 14 Mar 2100 of 2200 kcal P: 10g C: 20g F: 5g'],
      ['/history/2026-03-10', 'Tue 10 Mar 1800 of 1918 kcal P: 10g C: 20g F: 5g'],
    ]);
    // Once shown, the screen reads the months of the longest trend; an older one stays unread
    // until the person gets to it.
    await waitFor(() => expect(bridge.commandLog()).toContain('store.load history/2026-02.json'));
    expect(bridge.commandLog()).not.toContain('store.load history/2025-10.json');

    await user.click(within(list).getByRole('button', { name: 'Show February 2026' }));
    await user.click(await within(list).findByRole('button', { name: 'Show October 2025' }));
    await waitFor(() => expect(within(list).getAllByRole('listitem')).toHaveLength(4));
    expect(within(list).queryByRole('button', { name: /^Show/ })).toBeNull();
    // Reading writes nothing.
    expect(bridge.writes.filter((write) => write.path.startsWith('history/'))).toEqual([]);
  });

  it('shows trends on arrival: a gap for a date without a record, the average of the dates with one, and the same figures in a table', async () => {
    const { user } = await showHistory({
      history: {
        '2026-03': [
          storedDay('2026-03-10', 1800, { targets: { calories: 2000 } }),
          storedDay('2026-03-13', 2100, { targets: { calories: 2200 } }),
          storedDay('2026-03-13', 300, { endedAt: '2026-03-13T22:00:00.000Z', targets: { calories: 2400 } }),
        ],
      },
    });
    const trends = screen.getByRole('region', { name: 'Trends' });
    await user.click(await within(trends).findByText('The figures as a table'));
    const table = await within(trends).findByRole('table', { name: 'Calories per day, last 7 days' });
    expect(rowsOf(table)).toEqual([
      ['Mon 9 Mar', 'No record', '—'],
      ['Tue 10 Mar', '1800 kcal', '2000 kcal'],
      ['Wed 11 Mar', 'No record', '2000 kcal'],
      ['Thu 12 Mar', 'No record', '2000 kcal'],
      ['Fri 13 Mar', '2400 kcal', '2400 kcal'],
      ['Sat 14 Mar', 'No record', '2400 kcal'],
      ['Sun 15 Mar', 'No record', '2400 kcal'],
    ]);
    expect(within(trends).getByText(/^Average 2100 kcal over the 2 of 7 days that have records/)).toBeInTheDocument();
    const chart = within(trends).getByRole('group', { name: 'Calories per day, last 7 days' });
    expect(chart).toHaveAccessibleDescription(/2 of 7 days have records; their average is 2100 kcal; the target changed 1 time, to 2400 kcal at last/);
    // A bar for each of the two days with records, none for the gaps.
    expect(chart.querySelector('.trend-bars')?.getAttribute('d')?.match(/Z/g)).toHaveLength(2);
    // Each date is named with its figures; Tab reaches the last day with a record, the arrows the others.
    expect(within(chart).getAllByRole('img').map((slot) => slot.getAttribute('aria-label'))).toEqual([
      'Mon 9 Mar: no record',
      'Tue 10 Mar: 1800 kcal, target 2000 kcal',
      'Wed 11 Mar: no record, target 2000 kcal',
      'Thu 12 Mar: no record, target 2000 kcal',
      'Fri 13 Mar: 2400 kcal, target 2400 kcal',
      'Sat 14 Mar: no record, target 2400 kcal',
      'Sun 15 Mar: no record, target 2400 kcal',
    ]);
    act(() => within(trends).getByRole('button', { name: 'Fats' }).focus());
    await user.tab();
    expect(document.activeElement).toHaveAccessibleName('Fri 13 Mar: 2400 kcal, target 2400 kcal');
    expect(trends.querySelector('.trend-tip')).toHaveTextContent('Fri 13 Mar: 2400 kcal, target 2400 kcal');
    await user.keyboard('{ArrowLeft}{ArrowLeft}{ArrowLeft}');
    expect(document.activeElement).toHaveAccessibleName('Tue 10 Mar: 1800 kcal, target 2000 kcal');
    expect(trends.querySelector('.trend-tip')).toHaveTextContent('Tue 10 Mar: 1800 kcal, target 2000 kcal');
    await user.keyboard('{Home}');
    expect(document.activeElement).toHaveAccessibleName('Mon 9 Mar: no record');
    await user.keyboard('{ArrowLeft}{End}');
    expect(document.activeElement).toHaveAccessibleName('Sun 15 Mar: no record, target 2400 kcal');
    await user.tab();
    expect(trends.querySelector('.trend-tip')).toBeNull();
    // The value axis in round figures, the range's first and last date, and the legend.
    expect([...trends.querySelectorAll('.trend-values span')].map((label) => label.textContent)).toEqual(['0', '1000', '2000', '3000']);
    expect([...trends.querySelectorAll('.trend-dates span')].map((label) => label.textContent)).toEqual(['Mon 9 Mar', 'Sun 15 Mar']);
    expect([...trends.querySelectorAll('.trend-legend li')].map((item) => item.textContent)).toEqual(['Target', 'Average 2100 kcal']);
    // The target line spans the range, the days before the first record at the first target known.
    const target = chart.querySelector('.trend-target')!.getAttribute('d')!;
    expect(target).toMatch(/^M0\.0,[\d.]+ .* L600\.0,[\d.]+$/);
    // Mon 9 Mar's level is Tue 10 Mar's, the first target known.
    const levels = [...target.matchAll(/[ML][\d.]+,([\d.]+)/g)].map((piece) => piece[1]);
    expect(levels[1]).toBe(levels[2]);
    expect(chart.querySelectorAll('.trend-week')).toHaveLength(0);

    await user.click(within(trends).getByRole('button', { name: 'Protein' }));
    await user.click(within(trends).getByRole('button', { name: '30 days' }));
    expect(within(trends).getByRole('button', { name: '30 days' })).toHaveAttribute('aria-pressed', 'true');
    const protein = within(trends).getByRole('table', { name: 'Protein per day, last 30 days' });
    expect(rowsOf(protein)).toHaveLength(30);
    expect(rowsOf(protein)[27]).toEqual(['Fri 13 Mar', '20g', '96g']);
    // Thirty days carry a mark at each week's start: 14 Feb to 15 Mar 2026 holds four Mondays.
    expect(trends.querySelectorAll('.trend-week')).toHaveLength(4);
    expect([...trends.querySelectorAll('.trend-dates span')].map((label) => label.textContent)).toEqual(['Sat 14 Feb', 'Sun 15 Mar']);
  });

  it('says when there are no past days yet, and opens no month file that is not there', async () => {
    const { bridge } = await showHistory({});
    expect(await screen.findByText('No past days yet. Reset Day keeps each day here.')).toBeInTheDocument();
    await screen.findByText('No records in the last 7 days.');
    expect(bridge.commandLog().filter((line) => line.includes('history'))).toEqual(['store.list history']);
  });

  it('shows what an odd month file holds that it can, and leaves the file as it was', async () => {
    const odd = [
      'a note',
      { date: 'someday', meals: [] },
      { date: '2026-02-01', meals: [] }, // a date of another month
      { ...storedDay('2026-03-12', 1200), targets: 'high', meals: [{ name: 7, foods: [{ name: 'Soup', calories: '300' }, 4] }, 'x'] },
    ];
    const { bridge } = await showHistory({ history: { '2026-03': odd } });
    const list = screen.getByRole('region', { name: 'Past days' });
    const link = await within(list).findByRole('link');
    expect(link).toHaveAccessibleName('Thu 12 Mar 0 of 1918 kcal P: 0g C: 0g F: 0g');
    expect(bridge.fileValue('history/2026-03.json', 'days')).toEqual(odd);
  });
});
