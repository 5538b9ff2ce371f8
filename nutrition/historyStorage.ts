/**
 * The storage routines of the diary: the month files in the history folder of the data
 * directory, one store file per month with the one key "days". Unlike the routines of the three
 * data files these pass failures on to their caller, which must know whether a day was written
 * before it lets today's meals go.
 */
import { KeyValueStore } from '../store/KeyValueStore';
import { listStoreFiles } from '../store/storeFolder';
import type { CalendarMonth } from './calendarDates';
import { DAYS_KEY, HISTORY_FOLDER, monthFilePath, monthOfFileName } from './dayRecord';

/** The months that have a file in the history folder; none when the folder does not exist. */
export async function listHistoryMonths(): Promise<CalendarMonth[]> {
  const names = await listStoreFiles(HISTORY_FOLDER);
  return names.flatMap((name) => {
    const month = monthOfFileName(name);
    return month === null ? [] : [month];
  });
}

/** What `month`'s file holds under "days", as stored; undefined when the key is absent. */
export async function readHistoryMonth(month: CalendarMonth): Promise<unknown> {
  const store = await KeyValueStore.load(monthFilePath(month));
  return store.get(DAYS_KEY);
}

/** Writes `days` (already in its stored form) as `month`'s file. */
export async function writeHistoryMonth(month: CalendarMonth, days: unknown): Promise<void> {
  const store = await KeyValueStore.load(monthFilePath(month));
  await store.set(DAYS_KEY, days);
  await store.save();
}
