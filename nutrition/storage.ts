/**
 * The storage routines: how the page keeps the food database, today's meals and the daily
 * targets in three store files of one key each. Every routine opens its store by file name on
 * each run (a repeated opening answers the same store), sends its requests one after another,
 * catches its own failures, logs them and answers a default, so no storage failure reaches the
 * caller or the user.
 *
 * Loaders answer records every screen can use, whatever the file holds (`stored/`); each stands
 * for the value it was made from. Only an absent key or a null, false, 0 or empty-text value is
 * replaced by the default, which then stands for the file's value.
 *
 * Savers write the records as they were stored with the user's changes applied (`storedForm`).
 * Where a save would still drop something from the file that the page could not use (a record
 * the user deleted that held fields the page does not know, an odd value the user replaced, a
 * value that was not a list), the value the file held is first kept in a copy beside it, named
 * as the store names its copy of an unreadable file: "<name>.corrupt-<UTC time>".
 */
import { KeyValueStore } from '../store/KeyValueStore';
import { DEFAULT_TARGETS, createDefaultMeals } from './records';
import type { Food, MacroTargets, Meal } from './records';
import { repairMealList } from './stored/repairMealList';
import type { MealListRepair } from './stored/repairMealList';
import { dropsUnusableParts } from './stored/storedFields';
import { storedForm } from './stored/storedForm';
import type { Stored } from './stored/storedForm';
import { usableFoods, usableMeals, usableTargets } from './stored/usableStoredData';
import type { StoredMeal } from './stored/usableStoredData';

const FOODS_FILE = 'foods.json';
const MEALS_FILE = 'meals.json';
const TARGETS_FILE = 'targets.json';

/** Writes the defaults for whichever of the three keys is missing; present keys stay as stored. */
export async function initializeStorage(): Promise<void> {
  console.info('Initializing storage...');
  try {
    const foodsStore = await KeyValueStore.load(FOODS_FILE);
    const mealsStore = await KeyValueStore.load(MEALS_FILE);
    const targetsStore = await KeyValueStore.load(TARGETS_FILE);
    await fillIfMissing(foodsStore, 'foods', []);
    await fillIfMissing(mealsStore, 'meals', createDefaultMeals());
    await fillIfMissing(targetsStore, 'targets', DEFAULT_TARGETS);
    console.info('Storage initialized successfully');
  } catch (error) {
    console.error('Error initializing storage:', error);
  }
}

async function fillIfMissing(store: KeyValueStore, key: string, value: unknown): Promise<void> {
  if (await store.has(key)) return;
  await store.set(key, value);
  await store.save();
}

export async function loadFoods(): Promise<Stored<Food>[]> {
  return usableFoods(await loadValue(FOODS_FILE, 'foods', 'Error reading foods:', () => []));
}

export function saveFoods(foods: readonly Food[]): Promise<void> {
  return saveValue(FOODS_FILE, 'foods', foods, 'Error saving foods:');
}

/** Today's meals, and how the stored list became the day's four (see `repairMealList`). */
export interface LoadedMeals {
  meals: StoredMeal[];
  /** "merged": the list is new and is to be saved during the start-up load. */
  outcome: MealListRepair['outcome'];
}

export async function loadTodayMeals(): Promise<LoadedMeals> {
  const stored = await loadValue(MEALS_FILE, 'meals', 'Error reading today meals:', createDefaultMeals);
  const repair = repairMealList(stored);
  if (repair.outcome === 'unreadable') console.error('Error parsing saved meals:', repair.error);
  return { meals: usableMeals(repair, stored), outcome: repair.outcome };
}

export function saveTodayMeals(meals: readonly Meal[]): Promise<void> {
  return saveValue(MEALS_FILE, 'meals', meals, 'Error saving today meals:');
}

export async function loadDailyTargets(): Promise<Stored<MacroTargets>> {
  const makeDefault = () => ({ ...DEFAULT_TARGETS });
  return usableTargets(await loadValue(TARGETS_FILE, 'targets', 'Error reading daily targets:', makeDefault));
}

export function saveDailyTargets(targets: MacroTargets): Promise<void> {
  return saveValue(TARGETS_FILE, 'targets', targets, 'Error saving daily targets:');
}

/** The stored value, whatever it is, or the default when nothing is stored or it cannot be read. */
async function loadValue(
  file: string,
  key: string,
  errorMessage: string,
  makeDefault: () => unknown,
): Promise<unknown> {
  try {
    const store = await KeyValueStore.load(file);
    const value = await store.get(key);
    return value || makeDefault();
  } catch (error) {
    console.error(errorMessage, error);
    return makeDefault();
  }
}

/**
 * The save of each file waits for the one started before it. Requests under way at once may
 * take effect in either order in the store service, so two overlapping saves of one key could
 * otherwise leave the older value in the file; in turn, the value started last is the one kept.
 */
const lastSaveOfFile = new Map<string, Promise<void>>();

function saveValue(file: string, key: string, records: unknown, errorMessage: string): Promise<void> {
  const value = storedForm(records);
  const run = async () => {
    try {
      const store = await KeyValueStore.load(file);
      const previous = await store.get(key);
      if (dropsUnusableParts(key, previous, value)) {
        console.info('Kept data the page could not use in:', await keepCopy(file, key, previous));
      }
      await store.set(key, value);
      await store.save();
    } catch (error) {
      console.error(errorMessage, error);
    }
  };
  // With nothing under way the first request goes out at once, before the caller goes on.
  const previous = lastSaveOfFile.get(file);
  const save = previous ? previous.then(run) : run();
  lastSaveOfFile.set(file, save);
  void save.then(() => {
    if (lastSaveOfFile.get(file) === save) lastSaveOfFile.delete(file);
  });
  return save;
}

/**
 * Writes `value` under `key` to a new store file beside `file`, with the store's naming for the
 * copy of an unreadable file; a name already holding the key gets "-1", "-2", ... as the store's
 * own copies do. Answers the copy's name.
 */
async function keepCopy(file: string, key: string, value: unknown): Promise<string> {
  const base = `${file}.corrupt-${utcStamp(new Date())}`;
  for (let attempt = 0; attempt < 100; attempt += 1) {
    const name = attempt === 0 ? base : `${base}-${attempt}`;
    const copy = await KeyValueStore.load(name);
    if (await copy.has(key)) continue;
    await copy.set(key, value);
    await copy.save();
    return name;
  }
  throw new Error(`every name for a copy of ${file} is taken`);
}

/** 2026-01-15T10:15:00.123Z as 20260115T101500Z. */
function utcStamp(when: Date): string {
  return when.toISOString().replace(/\.\d+Z$/, 'Z').replace(/[-:]/g, '');
}
