import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { MockInstance } from 'vitest';
import { silenceConsole } from '../testing/consoleSpies';
import { FakeHostBridge } from '../testing/fakeHostBridge';
import type { BridgeRequest } from '../testing/fakeHostBridge';
import { oats } from '../testing/sampleFoods';
import { DEFAULT_TARGETS, createDefaultMeals } from './records';
import {
  initializeStorage,
  loadDailyTargets,
  loadFoods,
  loadTodayMeals,
  saveDailyTargets,
  saveFoods,
  saveTodayMeals,
} from './storage';
import { storedForm } from './stored/storedForm';

let info: MockInstance<typeof console.info>;
let error: MockInstance<typeof console.error>;

beforeEach(() => {
  ({ info, error } = silenceConsole());
});

afterEach(() => {
  vi.restoreAllMocks();
  FakeHostBridge.uninstall();
});

const failing = (cmd: string, target?: string) => (request: BridgeRequest) =>
  request.cmd === cmd &&
  (target === undefined || request.payload.key === target || request.payload.path === target)
    ? 'The resource id 7 is invalid.'
    : undefined;

describe('initializeStorage', () => {
  test('a first start writes exactly the three defaults, and a second run writes nothing', async () => {
    const bridge = FakeHostBridge.install();
    await initializeStorage();

    expect(bridge.commandLog()).toEqual([
      'store.load foods.json',
      'store.load meals.json',
      'store.load targets.json',
      'store.has foods',
      'store.set foods',
      'store.save',
      'store.has meals',
      'store.set meals',
      'store.save',
      'store.has targets',
      'store.set targets',
      'store.save',
    ]);
    expect(bridge.writes).toEqual([
      { path: 'foods.json', contents: { foods: [] } },
      { path: 'meals.json', contents: { meals: createDefaultMeals() } },
      { path: 'targets.json', contents: { targets: DEFAULT_TARGETS } },
    ]);

    await initializeStorage();
    expect(bridge.writes).toHaveLength(3);
    expect(info.mock.calls).toEqual([
      ['Initializing storage...'],
      ['Storage initialized successfully'],
      ['Initializing storage...'],
      ['Storage initialized successfully'],
    ]);
    expect(error).not.toHaveBeenCalled();
  });

  test('a present key is left alone whatever it holds, and only a missing one is filled', async () => {
    const bridge = FakeHostBridge.install({
      files: { 'meals.json': { meals: null }, 'targets.json': { targets: 0 }, 'foods.json': { other: 1 } },
    });
    await initializeStorage();
    expect(bridge.writes).toEqual([{ path: 'foods.json', contents: { other: 1, foods: [] } }]);
    expect(bridge.fileValue('meals.json', 'meals')).toBeNull();
    expect(bridge.fileValue('targets.json', 'targets')).toBe(0);
  });

  test('a failure at the meals step is logged and the targets step is skipped', async () => {
    const bridge = FakeHostBridge.install({ failWhen: failing('store.set', 'meals') });
    await expect(initializeStorage()).resolves.toBeUndefined();
    expect(error.mock.calls).toEqual([['Error initializing storage:', 'The resource id 7 is invalid.']]);
    expect(bridge.commandLog()).not.toContain('store.has targets');
    expect(bridge.writes.map((write) => write.path)).toEqual(['foods.json']);
    expect(info.mock.calls).toEqual([['Initializing storage...']]);
  });
});

// A meal list of another layout than the day's four is merged into four new meals, which the
// start-up load saves (state/AppContext.test.tsx); the odd day here is used as stored.
const oddDay = [
  { name: 'Breakfast', foods: [null], time: '7:00' },
  { name: 'Lunch' },
  { name: 'Dinner', foods: 1 },
  { name: 'Snacks', foods: [] },
];

describe.each([
  { name: 'loadFoods', load: loadFoods, file: 'foods.json', key: 'foods', fallback: [], odd: [[], 'not a list', { protein: 'x' }], message: 'Error reading foods:' },
  { name: 'loadTodayMeals', load: async () => (await loadTodayMeals()).meals, file: 'meals.json', key: 'meals', fallback: createDefaultMeals(), odd: [oddDay, 'not a list', { protein: 'x' }], message: 'Error reading today meals:' },
  { name: 'loadDailyTargets', load: loadDailyTargets, file: 'targets.json', key: 'targets', fallback: DEFAULT_TARGETS, odd: [[], 'not a list', { protein: 'x' }], message: 'Error reading daily targets:' },
])('$name', ({ load, file, key, fallback, odd, message }) => {
  test.each([
    ['absent', {}],
    ['null', { [key]: null }],
    ['false', { [key]: false }],
    ['0', { [key]: 0 }],
    ['the empty text', { [key]: '' }],
  ])('answers the default when the value is %s', async (_case, contents) => {
    FakeHostBridge.install({ files: { [file]: contents } });
    await expect(load()).resolves.toEqual(fallback);
    expect(error).not.toHaveBeenCalled();
  });

  test.each(odd.map((stored) => [stored]))('answers records that stand for %j as stored', async (stored) => {
    FakeHostBridge.install({ files: { [file]: { [key]: stored } } });
    expect(storedForm(await load())).toEqual(stored);
  });

  test.each(['store.load', 'store.get'])('answers the default after %s fails', async (cmd) => {
    FakeHostBridge.install({ files: { [file]: { [key]: [1] } }, failWhen: failing(cmd) });
    await expect(load()).resolves.toEqual(fallback);
    expect(error.mock.calls).toEqual([[message, 'The resource id 7 is invalid.']]);
  });
});

describe.each([
  { name: 'saveFoods', save: () => saveFoods([oats]), file: 'foods.json', key: 'foods', value: [oats], message: 'Error saving foods:' },
  { name: 'saveTodayMeals', save: () => saveTodayMeals(createDefaultMeals()), file: 'meals.json', key: 'meals', value: createDefaultMeals(), message: 'Error saving today meals:' },
  { name: 'saveDailyTargets', save: () => saveDailyTargets({ ...DEFAULT_TARGETS, calories: 1920 }), file: 'targets.json', key: 'targets', value: { ...DEFAULT_TARGETS, calories: 1920 }, message: 'Error saving daily targets:' },
])('$name', ({ save, file, key, value, message }) => {
  test('opens the store by name, reads what it replaces, sets the whole value and writes the file', async () => {
    const bridge = FakeHostBridge.install({ files: { [file]: { [key]: null } } });
    await save();
    expect(bridge.commandLog()).toEqual([`store.load ${file}`, `store.get ${key}`, `store.set ${key}`, 'store.save']);
    expect(bridge.writes).toEqual([{ path: file, contents: { [key]: value } }]);
  });

  test('first keeps what it would drop that the page cannot use in a copy that the store names', async () => {
    const bridge = FakeHostBridge.install({ files: { [file]: { [key]: 'kept by hand' } } });
    await save();
    const copy = `${file}.corrupt-1`;
    expect(bridge.commandLog()).toEqual([`store.load ${file}`, `store.get ${key}`, `store.load ${file}`, `store.keepCopy ${key}`, `store.set ${key}`, 'store.save']);
    expect(bridge.writes).toEqual([
      { path: copy, contents: { [key]: 'kept by hand' } },
      { path: file, contents: { [key]: value } },
    ]);
    expect(info.mock.calls).toEqual([['Kept data the page could not use in:', copy]]);
  });

  test('writes nothing when the copy cannot be made', async () => {
    const bridge = FakeHostBridge.install({
      files: { [file]: { [key]: 'kept by hand' } },
      failWhen: (request) => (request.cmd === 'store.keepCopy' ? 'No space left on device (os error 28)' : undefined),
    });
    await save();
    expect(bridge.writes).toEqual([]);
    expect(bridge.fileValue(file, key)).toBe('kept by hand');
    expect(error.mock.calls).toEqual([[message, 'No space left on device (os error 28)']]);
  });

  test('logs a failed write and completes normally', async () => {
    FakeHostBridge.install({ failWhen: failing('store.save') });
    await expect(save()).resolves.toBeUndefined();
    expect(error.mock.calls).toEqual([[message, 'The resource id 7 is invalid.']]);
  });
});

test('of two overlapping saves of one key, the one started last is the one kept', async () => {
  const older = [oats];
  const newer = [oats, { ...oats, id: 'food-1700000000001' }];
  // The older value's set is slow: without ordering, it would land after the newer one.
  const bridge = FakeHostBridge.install({
    latency: (request) =>
      request.cmd === 'store.set' && (request.payload.value as unknown[]).length === 1 ? 20 : 0,
  });
  await Promise.all([saveFoods(older), saveFoods(newer)]);
  expect(bridge.fileValue('foods.json', 'foods')).toEqual(newer);
  expect(bridge.writes).toHaveLength(2);
});
