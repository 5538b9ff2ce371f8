/**
 * The storage routines: how the page keeps the food database, today's meals and the daily
 * targets in three store files of one key each, and the diary's past days in a store file per
 * month (`dayRecord.ts`). Every routine opens its store by file name on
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
import type { CalendarMonth } from './calendarDates';
import { DAYS_KEY, HISTORY_FOLDER, monthFilePath, monthOfFileName } from './dayRecord';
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

export async function saveFoods(foods: readonly Food[]): Promise<void> {
  await saveValue(FOODS_FILE, 'foods', foods, 'Error saving foods:');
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

export async function saveTodayMeals(meals: readonly Meal[]): Promise<void> {
  await saveValue(MEALS_FILE, 'meals', meals, 'Error saving today meals:');
}

export async function loadDailyTargets(): Promise<Stored<MacroTargets>> {
  const makeDefault = () => ({ ...DEFAULT_TARGETS });
  return usableTargets(await loadValue(TARGETS_FILE, 'targets', 'Error reading daily targets:', makeDefault));
}

export async function saveDailyTargets(targets: MacroTargets): Promise<void> {
  await saveValue(TARGETS_FILE, 'targets', targets, 'Error saving daily targets:');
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
const lastSaveOfFile = new Map<string, Promise<boolean>>();

/** Answers whether the file was written; a failure has then been logged. */
function saveValue(file: string, key: string, records: unknown, errorMessage: string): Promise<boolean> {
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
      return true;
    } catch (error) {
      console.error(errorMessage, error);
      return false;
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

/** The months that have a file in the diary's folder, oldest first; none when there is no folder. */
export async function listHistoryMonths(): Promise<CalendarMonth[]> {
  const names = await KeyValueStore.list(HISTORY_FOLDER);
  return names.flatMap((name) => {
    const month = monthOfFileName(name);
    return month === null ? [] : [month];
  });
}

/**
 * What `month`'s file holds under "days", as stored (undefined when nothing is). Unlike the
 * loaders of the three files this one fails when the file cannot be read, so that a month that
 * could not be read is never taken for an empty one and written over. Opening a month's store
 * has the exit save write its file, so only a month whose file the folder lists is read, or one
 * that is about to be written.
 */
export async function loadHistoryMonth(month: CalendarMonth): Promise<unknown> {
  const store = await KeyValueStore.load(monthFilePath(month));
  return store.get(DAYS_KEY);
}

/** Writes `days` as `month`'s file; answers whether it was written (a failure is logged). */
export function saveHistoryMonth(month: CalendarMonth, days: readonly unknown[]): Promise<boolean> {
  return saveValue(monthFilePath(month), DAYS_KEY, days, 'Error saving history:');
}

/** Keeps `value` under `key` in a new file beside `file`, named by the store; answers its path. */
async function keepCopy(file: string, key: string, value: unknown): Promise<string> {
  return (await KeyValueStore.load(file)).keepCopy(key, value);
}
