import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { MockInstance } from 'vitest';
import { silenceConsole } from '../testing/consoleSpies';
import { FakeHostBridge } from '../testing/fakeHostBridge';
import type { FakeHostBridgeOptions } from '../testing/fakeHostBridge';
import { DEFAULT_TARGETS, createDefaultMeals } from '../nutrition/records';
import type { Food, Meal, MealEntry } from '../nutrition/records';
import { AppProvider, useAppContext } from './AppContext';
import type { ResetOutcome } from './AppContext';

let info: MockInstance<typeof console.info>;
let error: MockInstance<typeof console.error>;

beforeEach(() => {
  ({ info, error } = silenceConsole());
});

afterEach(() => {
  vi.restoreAllMocks();
  FakeHostBridge.uninstall();
});

const entry = (id: string, name = id): MealEntry => ({
  id, name, quantity: 100, unit: 'g', protein: 10, carbs: 20, fats: 5, calories: 165,
});
const food = (id: string, name = id): Food => ({
  id, name, unit: 'g', macroPer: 100, protein: 10, carbs: 20, fats: 5, calories: 165,
});
const meal = (name: string, ...foods: MealEntry[]): Meal => ({ name, foods });
const day = (breakfast: MealEntry[], lunch: MealEntry[], dinner: MealEntry[], snacks: MealEntry[]) => [
  meal('Breakfast', ...breakfast),
  meal('Lunch', ...lunch),
  meal('Dinner', ...dinner),
  meal('Snacks', ...snacks),
];

function localDate(moment: number): string {
  const when = new Date(moment);
  return [when.getFullYear(), when.getMonth() + 1, when.getDate()].map((part) => String(part).padStart(2, '0')).join('-');
}

/**
 * Confirms Reset Day as the screen does, without waiting for it: the emptied day is shown (and
 * its save rule runs) before any answer of the store comes, as in the program. Settles when
 * resetDay has.
 */
async function confirmReset(resetDay: () => Promise<ResetOutcome>): Promise<ResetOutcome> {
  let reset: Promise<ResetOutcome> | undefined;
  act(() => {
    reset = resetDay();
  });
  let outcome: ResetOutcome | undefined;
  await act(async () => {
    outcome = await reset;
  });
  return outcome!;
}

/** Lets every request under way be answered: the fake bridge answers on microtasks. */
async function settle() {
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

async function startWith(storedMeals: unknown, options: FakeHostBridgeOptions = {}) {
  const bridge = FakeHostBridge.install({
    files: {
      'foods.json': { foods: [food('food-1', 'Oats')] },
      'meals.json': { meals: storedMeals },
      'targets.json': { targets: { protein: 100, carbs: 200, fats: 50, calories: 1650 } },
    },
    ...options,
  });
  const { result } = renderHook(() => useAppContext(), { wrapper: AppProvider });
  await waitFor(() => expect(result.current.isLoading).toBe(false));
  await settle();
  // A copy's name ends in the time it was made.
  const writtenFiles = () => bridge.writes.map((write) => write.path.replace(/\.corrupt-.*$/, '.corrupt-*'));
  return { bridge, result, writtenFiles };
}

describe('the start-up load', () => {
  test('starts from the initial values while loading', async () => {
    FakeHostBridge.install();
    const { result } = renderHook(() => useAppContext(), { wrapper: AppProvider });
    expect(result.current).toMatchObject({
      foods: [],
      meals: createDefaultMeals(),
      dailyTargets: DEFAULT_TARGETS,
      isLoading: true,
      isAddFoodModalOpen: false,
      currentMealIndex: null,
      isAddNewFoodModalOpen: false,
      foodToEdit: null,
    });
    await waitFor(() => expect(result.current.isLoading).toBe(false));
    await settle();
  });

  test('takes the stored values and saves each once, in order, when loading ends', async () => {
    const stored = day([entry('a')], [entry('b')], [], [entry('c')]);
    const { bridge, result } = await startWith(stored);
    expect(result.current.foods).toEqual([food('food-1', 'Oats')]);
    expect(result.current.meals).toEqual(stored);
    expect(result.current.dailyTargets).toEqual({ protein: 100, carbs: 200, fats: 50, calories: 1650 });
    expect(bridge.writes).toEqual([
      { path: 'foods.json', contents: { foods: [food('food-1', 'Oats')] } },
      { path: 'meals.json', contents: { meals: stored } },
      { path: 'targets.json', contents: { targets: { protein: 100, carbs: 200, fats: 50, calories: 1650 } } },
    ]);
    expect(info.mock.calls.filter(([line]) => line === 'Storage initialized successfully')).toHaveLength(1);
  });

  const [a, b, c, d, e, f] = ['a', 'b', 'c', 'd', 'e', 'f'].map((id) => entry(id));
  // A merge that drops a meal's name or a record the page cannot use keeps the stored list
  // in a copy beside the file first.
  test.each([
    ['the day in order is kept', day([a], [b], [c], [d]), day([a], [b], [c], [d]), false, false],
    ['a shuffled day returns entries to their meals',
      [meal('Lunch', b), meal('Breakfast', a), meal('Dinner', c), meal('Snacks', d)],
      day([a], [b], [c], [d]), true, false],
    ['a fifth meal goes to Snacks after its own entries',
      [...day([a], [], [], [b]), meal('Late bite', c, d)], day([a], [], [], [b, c, d]), true, true],
    ['a name is matched case-sensitively', [meal('breakfast', a)], day([], [], [], [a]), true, true],
    ['Breakfast is looked for before Lunch', [meal('Lunch or Breakfast', a), meal('Dinner party', b)],
      day([a], [], [b], []), true, true],
    ['an empty list becomes the four meals', [], day([], [], [], []), true, false],
    ['an empty meal is skipped whatever its name', [meal('Dinner', e), { name: 7, foods: [] }],
      day([], [], [e], []), true, true],
    ['a meal without an entry list adds no entries', [meal('Breakfast', f), { name: 'Lunch' }],
      day([f], [], [], []), true, false],
    ['a meal whose name is not text goes to Snacks', [meal('Breakfast', f), { name: null, foods: [a] }],
      day([f], [], [], [a]), true, false],
    ['a member that is not a meal is passed over', [meal('Breakfast', f), null, meal('Dinner'), meal('Snacks')],
      day([f], [], [], []), true, false],
  ])('%s', async (_case, stored, expected, savedWhileLoading, keptAside) => {
    const { result, writtenFiles } = await startWith(stored);
    expect(result.current.meals).toEqual(expected);
    expect(writtenFiles()).toEqual([
      ...(keptAside ? ['meals.json.corrupt-*'] : []),
      ...(savedWhileLoading ? ['meals.json'] : []),
      'foods.json',
      'meals.json',
      'targets.json',
    ]);
    expect(error).not.toHaveBeenCalled();
  });

  test('a value that is not a list is logged, shown as four empty meals and left in the file', async () => {
    const stored = { Breakfast: [f] };
    const { bridge, result, writtenFiles } = await startWith(stored);
    expect(result.current.meals).toEqual(day([], [], [], []));
    expect(error).toHaveBeenCalledTimes(1);
    expect(error.mock.calls[0][0]).toBe('Error parsing saved meals:');
    expect(writtenFiles()).toEqual(['foods.json', 'meals.json', 'targets.json']);
    expect(bridge.fileValue('meals.json', 'meals')).toEqual(stored);
  });

  test('leaves the loading phase with the defaults when every request fails', async () => {
    const { result } = await startWith([], { failWhen: () => 'unknown path' });
    expect(result.current).toMatchObject({
      isLoading: false,
      foods: [],
      meals: createDefaultMeals(),
      dailyTargets: DEFAULT_TARGETS,
    });
    expect(error.mock.calls.map(([message]) => message)).toEqual([
      'Error initializing storage:',
      'Error reading foods:',
      'Error reading today meals:',
      'Error reading daily targets:',
      'Error saving foods:',
      'Error saving today meals:',
      'Error saving daily targets:',
    ]);
  });
});

describe('saving changes', () => {
  test('each operation that sets a value saves it once, even with equal content', async () => {
    const { bridge, result } = await startWith(day([], [], [], []));
    const filesWrittenBy = async (change: () => void) => {
      const before = bridge.writes.length;
      act(change);
      await settle();
      return bridge.writes.slice(before).map((write) => write.path);
    };
    const newFood = food('food-2', 'Rice');

    expect(await filesWrittenBy(() => result.current.addFood(newFood))).toEqual(['foods.json']);
    expect(await filesWrittenBy(() => result.current.updateFood(food('food-9')))).toEqual(['foods.json']);
    expect(await filesWrittenBy(() => result.current.deleteFood('food-9'))).toEqual(['foods.json']);
    expect(await filesWrittenBy(() => result.current.addFoodToMeal(1, entry('food-2-5')))).toEqual(['meals.json']);
    expect(await filesWrittenBy(() => result.current.removeFoodFromMeal(0, 'none'))).toEqual(['meals.json']);
    expect(
      await filesWrittenBy(() => result.current.updateDailyTargets(result.current.dailyTargets)),
    ).toEqual(['targets.json']);
    expect(
      await filesWrittenBy(() => {
        result.current.setIsAddFoodModalOpen(true);
        result.current.setCurrentMealIndex(1);
        result.current.setIsAddNewFoodModalOpen(true);
        result.current.setFoodToEdit(newFood);
      }),
    ).toEqual([]);

    expect(bridge.fileValue('foods.json', 'foods')).toEqual([food('food-1', 'Oats'), newFood]);
    expect(bridge.fileValue('meals.json', 'meals')).toEqual(day([], [entry('food-2-5')], [], []));
    expect(result.current).toMatchObject({
      isAddFoodModalOpen: true, currentMealIndex: 1, isAddNewFoodModalOpen: true, foodToEdit: newFood,
    });
  });

  test('changes made together in one step are saved once', async () => {
    const { bridge, result, writtenFiles } = await startWith(day([], [], [], []));
    const before = bridge.writes.length;
    act(() => {
      result.current.addFood(food('food-2'));
      result.current.addFood(food('food-3'));
      result.current.deleteFood('food-1');
    });
    await settle();
    expect(writtenFiles().slice(before)).toEqual(['foods.json']);
    expect(bridge.fileValue('foods.json', 'foods')).toEqual([food('food-2'), food('food-3')]);
  });
});

describe('operations', () => {
  test('resetDay logs its steps, keeps the day in its month file, then empties every meal and writes the meal file twice', async () => {
    const ended = day([entry('a')], [entry('b')], [entry('c')], [entry('d')]);
    const { bridge, result, writtenFiles } = await startWith(ended);
    const before = bridge.writes.length;
    info.mockClear();
    let writesWhenDone = 0;
    info.mockImplementation((line) => {
      if (line === 'meals file updated directly') writesWhenDone = bridge.writes.length - before;
    });
    const now = Date.now();
    vi.spyOn(Date, 'now').mockReturnValue(now);

    const outcome = await confirmReset(result.current.resetDay);
    await settle();

    const empty = day([], [], [], []);
    expect(info.mock.calls).toEqual([
      ['resetDay function in AppContext called'],
      ['freshMeals created:', empty],
      ['setMeals called with freshMeals'],
      ['meals file updated directly'],
    ]);
    expect(writesWhenDone).toBeGreaterThanOrEqual(2);
    expect(result.current.meals).toEqual(empty);
    // Entries whose ids tell no time of adding date the day by when it ended.
    const date = localDate(now);
    const monthFile = `history/${date.slice(0, 7)}.json`;
    expect(writtenFiles().slice(before)).toEqual([monthFile, 'meals.json', 'meals.json']);
    expect(bridge.writes.slice(before + 1).map((write) => write.contents.meals)).toEqual([empty, empty]);
    expect(bridge.fileValue(monthFile, 'days')).toEqual([
      {
        date,
        endedAt: new Date(now).toISOString(),
        targets: { protein: 100, carbs: 200, fats: 50, calories: 1650 },
        meals: ended,
      },
    ]);
    // The record kept is told to the screen, which leads to it.
    expect(outcome).toEqual({ kept: expect.objectContaining({ date, endedAt: new Date(now).toISOString() }) });
    expect(result.current.foods).toEqual([food('food-1', 'Oats')]);
  });

  test('deleteFood logs its two lines and leaves the entries made from the food', async () => {
    const logged = day([entry('food-1-17', 'Oats')], [], [], []);
    const { result } = await startWith(logged);
    info.mockClear();
    act(() => result.current.deleteFood('food-1'));
    expect(info.mock.calls).toEqual([['Delete function called with ID:', 'food-1'], ['Food deleted']]);
    expect(result.current.foods).toEqual([]);
    expect(result.current.meals).toEqual(logged);
  });

  test('removeFoodFromMeal removes both entries sharing an id', async () => {
    const { result } = await startWith(day([], [entry('food-1-5'), entry('food-1-6'), entry('food-1-5')], [], []));
    act(() => result.current.removeFoodFromMeal(1, 'food-1-5'));
    expect(result.current.meals[1].foods).toEqual([entry('food-1-6')]);
  });

  test('putBackEntries brings removed entries back in their places, fields of other programs included, and saves', async () => {
    const odd = { ...entry('food-1-5', 'Oats'), note: 'from a sync tool' };
    const stored = day([], [odd, entry('food-1-6', 'Stew'), entry('food-1-5', 'Oats')], [], []);
    const { bridge, result } = await startWith(stored);
    const taken = result.current.meals[1].foods.flatMap((food, position) => (food.id === 'food-1-5' ? [{ position, entry: food }] : []));
    act(() => result.current.removeFoodFromMeal(1, 'food-1-5'));
    act(() => result.current.addFoodToMeal(1, entry('food-2-7', 'Tea')));
    await settle();
    const writes = bridge.writes.length;
    act(() => result.current.putBackEntries(1, taken));
    await settle();
    expect(bridge.fileValue('meals.json', 'meals')).toEqual(day([], [odd, entry('food-1-6', 'Stew'), entry('food-1-5', 'Oats'), entry('food-2-7', 'Tea')], [], []));
    expect(bridge.writes.length).toBe(writes + 1);
    // Put back twice, they are there once.
    act(() => result.current.putBackEntries(1, taken));
    expect(result.current.meals[1].foods).toHaveLength(4);
  });
});

test('useAppContext outside a provider names the missing provider', () => {
  expect(() => renderHook(() => useAppContext())).toThrow(
    'useAppContext must be used within an AppProvider',
  );
});

describe('Reset Day and the diary', () => {
  const added = (day: number) => new Date(2026, 2, day, 9).getTime();
  const timed = (name: string, day: number) => entry(`food-1-${added(day)}`, name);

  test('an empty day adds nothing to the diary', async () => {
    const { bridge, result, writtenFiles } = await startWith(day([], [], [], []));
    const before = bridge.requests.length;
    expect(await confirmReset(result.current.resetDay)).toEqual({ kept: null, reason: 'empty' });
    await settle();
    expect(bridge.commandLog().slice(before).filter((line) => line.includes('history'))).toEqual([]);
    expect(writtenFiles().filter((file) => file.startsWith('history/'))).toEqual([]);
  });

  test('a day goes to the month of its date, after the days already there, with its entries as stored', async () => {
    const kept = { date: '2026-03-02', endedAt: '2026-03-02T21:00:00.000Z', meals: [], targets: {}, mood: 'calm' };
    const odd = { ...timed('Oats', 14), note: 'from a sync tool' };
    const { bridge, result } = await startWith(day([odd], [timed('Stew', 15)], [timed('Soup', 15)], []), {
      files: {
        'foods.json': { foods: [] },
        'meals.json': { meals: day([odd], [timed('Stew', 15)], [timed('Soup', 15)], []) },
        'history/2026-03.json': { days: [kept] },
      },
    });
    await confirmReset(result.current.resetDay);
    await settle();
    const days = bridge.fileValue('history/2026-03.json', 'days') as { date: string; meals: Meal[] }[];
    expect(days).toHaveLength(2);
    expect(days[0]).toEqual(kept);
    expect(days[1].date).toBe('2026-03-15');
    expect(days[1].meals[0].foods).toEqual([odd]);
  });

  test('a month file that holds no list of days is kept beside it before it takes the day', async () => {
    const odd = { '2026-03-01': 'a note written by hand' };
    const ended = day([timed('Oats', 14)], [], [], []);
    const { bridge, result } = await startWith(ended, {
      files: { 'meals.json': { meals: ended }, 'history/2026-03.json': { days: odd } },
    });
    await confirmReset(result.current.resetDay);
    await settle();
    expect((bridge.fileValue('history/2026-03.json', 'days') as { date: string }[]).map((record) => record.date)).toEqual(['2026-03-14']);
    const copies = bridge.writes.filter((write) => write.path.startsWith('history/2026-03.json.corrupt-'));
    expect(copies.map((copy) => copy.contents)).toEqual([{ days: odd }]);
  });

  test('when the day cannot be written to its month file, it stays in today\'s meals and on disk', async () => {
    const { error } = silenceConsole();
    const ended = day([timed('Oats', 14)], [], [], []);
    const failure = 'No space left on device (os error 28)';
    const started = await startWith(ended, {
      failWhen: (request) =>
        request.cmd === 'store.save' && started.bridge.pathOf(request.payload.rid)?.startsWith('history/') ? failure : undefined,
    });
    const { bridge, result } = started;
    const mealWrites = bridge.writes.filter((write) => write.path === 'meals.json').length;

    expect(await confirmReset(result.current.resetDay)).toEqual({ kept: null, reason: 'failed' });
    await settle();
    expect(error).toHaveBeenCalledWith('Error saving history:', failure);
    expect(result.current.meals).toEqual(ended);
    // The emptied day never reached the file, and what was written since holds the day.
    const written = bridge.writes.filter((write) => write.path === 'meals.json').slice(mealWrites);
    expect(written.every((write) => JSON.stringify(write.contents.meals) === JSON.stringify(ended))).toBe(true);
    expect(bridge.fileValue('meals.json', 'meals')).toEqual(ended);
  });

  test('a Reset Day cut between its two saves is finished after the next start, keeping what was added since', async () => {
    const ended = day([timed('Oats', 14)], [timed('Stew', 14)], [], []);
    const record = { date: '2026-03-14', endedAt: '2026-03-14T21:00:00.000Z', meals: ended, targets: DEFAULT_TARGETS };
    const { bridge, result } = await startWith(ended, {
      files: { 'meals.json': { meals: ended }, 'history/2026-03.json': { days: [record] } },
    });
    await waitFor(() => expect(result.current.meals).toEqual(day([], [], [], [])));
    await settle();
    expect(info).toHaveBeenCalledWith('Finished a Reset Day that was cut short; the day is in History:', '2026-03-14');
    expect(bridge.fileValue('meals.json', 'meals')).toEqual(day([], [], [], []));
    expect(bridge.fileValue('history/2026-03.json', 'days')).toEqual([record]);
  });

  test('a cut Reset Day whose entries tell no time is found in the month it was reset in, though the start is a month later', async () => {
    // Entries of a hand edit or an older file: the record took the date of the reset.
    const ended = day([entry('hand-made', 'Oats')], [], [], []);
    const now = new Date();
    const resetAt = new Date(now.getFullYear(), now.getMonth() - 1, 28, 21);
    const date = localDate(resetAt.getTime());
    const record = { date, endedAt: resetAt.toISOString(), meals: ended, targets: DEFAULT_TARGETS };
    const file = `history/${date.slice(0, 7)}.json`;
    const { bridge, result } = await startWith(ended, { files: { 'meals.json': { meals: ended }, [file]: { days: [record] } } });
    await waitFor(() => expect(result.current.meals).toEqual(day([], [], [], [])));
    await settle();
    expect(info).toHaveBeenCalledWith('Finished a Reset Day that was cut short; the day is in History:', date);
    expect(bridge.fileValue(file, 'days')).toEqual([record]);
  });

  test('today\'s meals stay when the month of their date holds no record of exactly them', async () => {
    const today = day([timed('Oats', 14)], [timed('Stew', 14)], [], []);
    const other = { date: '2026-03-14', endedAt: '2026-03-14T21:00:00.000Z', meals: day([timed('Oats', 14)], [], [], []) };
    const { bridge, result } = await startWith(today, {
      files: { 'meals.json': { meals: today }, 'history/2026-03.json': { days: [other] } },
    });
    await waitFor(() => expect(bridge.commandLog()).toContain('store.get days'));
    await settle();
    expect(result.current.meals).toEqual(today);
    // Resetting it now adds it, as a second record of the date.
    await confirmReset(result.current.resetDay);
    await settle();
    expect(bridge.fileValue('history/2026-03.json', 'days')).toHaveLength(2);
  });

  test('a month without a file is never opened to look for a day', async () => {
    const { bridge } = await startWith(day([timed('Oats', 14)], [], [], []));
    await waitFor(() => expect(bridge.commandLog()).toContain('store.list history'));
    await settle();
    expect(bridge.commandLog().filter((line) => line.startsWith('store.load history'))).toEqual([]);
  });
});
