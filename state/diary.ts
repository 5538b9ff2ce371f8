/**
 * The diary of past days during a run: which months have a file, the months read so far, and
 * the changes to them. Nothing is read at start-up; a month is read when a screen first needs
 * it, and only when the history folder lists its file, because opening a month's store for a
 * look would have the store service write that file at exit.
 *
 * The diary keeps each month's value as stored and changes it in place (a record added, an
 * entry or a whole record removed), so everything else in the file, fields it does not know
 * included, is written back as it was. A screen sees a change at once, before its save ends.
 */
import { monthOf } from '../nutrition/calendarDates';
import type { CalendarDate, CalendarMonth } from '../nutrition/calendarDates';
import { dateOfDay, dateOfEntries } from '../nutrition/dayRecord';
import type { DayRecord } from '../nutrition/dayRecord';
import type { Meal, MealEntry } from '../nutrition/records';
import { listHistoryMonths, loadHistoryMonth, saveHistoryMonth } from '../nutrition/storage';
import { isStoredRecord, sortedJsonText } from '../nutrition/stored/storedFields';
import { storedForm } from '../nutrition/stored/storedForm';
import { pastDaysOf } from './pastDays';
import type { PastDay } from './pastDays';

export interface DiaryView {
  /** The months that have a file, newest first; null until the history folder has been listed. */
  months: readonly CalendarMonth[] | null;
  /** Whether listing the folder failed; the months are then those written during this run. */
  listingFailed: boolean;
  /** The days of each month read so far, newest first. */
  days: ReadonlyMap<CalendarMonth, readonly PastDay[]>;
  /** Months whose file could not be read: shown as such, and never written during the run. */
  unreadable: ReadonlySet<CalendarMonth>;
}

type Listener = () => void;

export class Diary {
  private view: DiaryView = { months: null, listingFailed: false, days: new Map(), unreadable: new Set() };
  private readonly listeners = new Set<Listener>();
  private listing: Promise<void> | null = null;
  /** Each month's value as stored, once read or written. */
  private readonly stored = new Map<CalendarMonth, unknown>();
  private readonly reading = new Map<CalendarMonth, Promise<void>>();
  private lastArchive: Promise<unknown> = Promise.resolve();

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getView = (): DiaryView => this.view;

  /** Lists the months that have a file, once per run. */
  listMonths(): Promise<void> {
    this.listing ??= (async () => {
      try {
        const listed = await listHistoryMonths();
        this.update({ months: mergeMonths(listed, this.view.months ?? []) });
      } catch (error) {
        console.error('Error reading history:', error);
        this.update({ months: this.view.months ?? [], listingFailed: true });
      }
    })();
    return this.listing;
  }

  /** Reads `month`'s file, once per run, when the folder lists it; a month without a file has no days. */
  readMonth(month: CalendarMonth): Promise<void> {
    let reading = this.reading.get(month);
    if (reading === undefined) {
      reading = (async () => {
        await this.listMonths();
        if (this.stored.has(month)) return;
        if (!(this.view.months ?? []).includes(month)) {
          this.showMonth(month, undefined);
          return;
        }
        try {
          const value = await loadHistoryMonth(month);
          // A day archived meanwhile has read the month already.
          if (!this.stored.has(month)) this.showMonth(month, value);
        } catch (error) {
          console.error('Error reading history:', error);
          this.update({ unreadable: new Set([...this.view.unreadable, month]) });
        }
      })();
      this.reading.set(month, reading);
    }
    return reading;
  }

  /**
   * Adds the record of a day that is ending to its month's file; answers whether the file was
   * written, so that the day's meals are let go only then. A record whose meals the month holds
   * already (a Reset Day that was cut short, done again) is not added twice.
   */
  archive(record: DayRecord): Promise<boolean> {
    // One after another: each adds to the month as the one before it left it.
    const archived = this.lastArchive.then(() => this.archiveNow(record));
    this.lastArchive = archived;
    return archived;
  }

  private async archiveNow(record: DayRecord): Promise<boolean> {
    const month = monthOf(record.date);
    const storedRecord = storedForm(record);
    let previous: unknown;
    try {
      previous = await this.currentValue(month);
    } catch (error) {
      console.error('Error saving history:', error);
      return false;
    }
    if (findSameDay(previous, storedRecord) !== -1) return true;
    // A value that is no list of days is kept beside the file by the save, which then holds this day alone.
    const next = Array.isArray(previous) ? [...previous, storedRecord] : [storedRecord];
    this.showMonth(month, next);
    if (!(this.view.months ?? []).includes(month)) this.update({ months: mergeMonths([month], this.view.months ?? []) });
    if (await saveHistoryMonth(month, next)) return true;
    // The day stays in today's meals, so it must not stay here as well: neither in view nor in
    // the store's copy of the file, which the exit save would write.
    const current = this.stored.get(month);
    const without = Array.isArray(current) ? current.filter((member) => member !== storedRecord) : previous;
    this.showMonth(month, without);
    if (Array.isArray(without)) void saveHistoryMonth(month, without);
    return false;
  }

  /** Removes one entry of a past day: the `entryIndex`-th shown entry of its `mealIndex`-th shown meal. */
  removeEntry(day: PastDay, mealIndex: number, entryIndex: number): Promise<boolean> {
    return this.takeEntry(day, mealIndex, entryIndex)?.saved ?? Promise.resolve(false);
  }

  /**
   * Removes one entry as `removeEntry` does, and answers how to put it back: the very value it
   * was, in its place, as long as the day's record is still as this removal left it (a later
   * change of it, or its deletion, ends the offer). Null when there is no such entry.
   */
  takeEntry(day: PastDay, mealIndex: number, entryIndex: number): { saved: Promise<boolean>; putBack: () => Promise<boolean> } | null {
    const where = day.storedPositions[mealIndex];
    const entryPosition = where?.entries[entryIndex];
    const previous = this.stored.get(day.month);
    if (entryPosition === undefined || !Array.isArray(previous) || !isStoredRecord(previous[day.position])) return null;
    const foodsOf = (record: Record<string, unknown>) => ((record.meals as unknown[])[where.meal] as Record<string, unknown>).foods as unknown[];
    const taken = foodsOf(previous[day.position] as Record<string, unknown>)[entryPosition];
    const withFoods = (record: Record<string, unknown>, foods: unknown[]) => {
      const meals = [...(record.meals as unknown[])];
      meals[where.meal] = { ...(meals[where.meal] as Record<string, unknown>), foods };
      return { ...record, meals };
    };
    let left: unknown;
    const saved = this.changeDay(day, (record) => {
      left = withFoods(record, foodsOf(record).filter((_, position) => position !== entryPosition));
      return left as Record<string, unknown>;
    });
    const putBack = (): Promise<boolean> => {
      const current = this.stored.get(day.month);
      if (!Array.isArray(current) || current[day.position] !== left) return Promise.resolve(false);
      const record = current[day.position] as Record<string, unknown>;
      const foods = [...foodsOf(record)];
      foods.splice(entryPosition, 0, taken);
      return this.changeDay(day, () => withFoods(record, foods));
    };
    return { saved, putBack };
  }

  /**
   * Changes one entry of a past day (its amount), in place: the fields of `entry` that differ
   * from what the page showed are written over the stored entry, whose other fields stay.
   */
  changeEntry(day: PastDay, mealIndex: number, entryIndex: number, entry: MealEntry): Promise<boolean> {
    const where = day.storedPositions[mealIndex];
    const entryPosition = where?.entries[entryIndex];
    const shown = day.record.meals[mealIndex]?.foods[entryIndex];
    if (entryPosition === undefined || shown === undefined) return Promise.resolve(false);
    const changes = Object.fromEntries(
      Object.entries(entry).filter(([field, value]) => value !== (shown as unknown as Record<string, unknown>)[field]),
    );
    return this.changeDay(day, (record) => {
      const meals = [...(record.meals as unknown[])];
      const meal = meals[where.meal] as Record<string, unknown>;
      const foods = [...(meal.foods as unknown[])];
      foods[entryPosition] = { ...(foods[entryPosition] as Record<string, unknown>), ...changes };
      meals[where.meal] = { ...meal, foods };
      return { ...record, meals };
    });
  }

  /** Removes a whole past day from its month's file. */
  deleteDay(day: PastDay): Promise<boolean> {
    return this.changeDay(day, () => undefined);
  }

  /**
   * The date of the record of exactly these meals (as stored) in the month file that Reset Day
   * would have added them to, or null when it holds none: the sign of a Reset Day cut short
   * between its two saves, when they are today's meals as loaded. Entries that tell their times
   * of adding give that month whenever the day was ended. A day whose entries tell none was dated
   * by the moment of its reset, which is known only to the record: that reset was the last one
   * (the meals were never emptied after it), so its month is the newest with a file up to `now`'s.
   */
  async dateOfEndedDay(meals: readonly Meal[], now: number): Promise<CalendarDate | null> {
    let month: CalendarMonth;
    const dated = dateOfEntries(meals);
    if (dated !== null) {
      month = monthOf(dated);
    } else {
      await this.listMonths();
      const current = monthOf(dateOfDay(meals, now));
      const newest = (this.view.months ?? []).find((listed) => listed <= current);
      if (newest === undefined) return null;
      month = newest;
    }
    await this.readMonth(month);
    const stored = this.stored.get(month);
    const found = findSameDay(stored, { meals: storedForm(meals.map(({ name, foods }) => ({ name, foods }))) });
    if (found === -1) return null;
    const record = (stored as Record<string, unknown>[])[found];
    return typeof record.date === 'string' ? record.date : month;
  }

  /** The month's value as stored: read first when this run has not read it yet. */
  private async currentValue(month: CalendarMonth): Promise<unknown> {
    if (this.stored.has(month)) return this.stored.get(month);
    // About to be written, so its store may be opened whether or not the file exists.
    const value = await loadHistoryMonth(month);
    if (!this.stored.has(month)) this.showMonth(month, value);
    return this.stored.get(month);
  }

  private changeDay(day: PastDay, change: (record: Record<string, unknown>) => Record<string, unknown> | undefined): Promise<boolean> {
    const previous = this.stored.get(day.month);
    if (!Array.isArray(previous) || !isStoredRecord(previous[day.position])) return Promise.resolve(false);
    const changed = change(previous[day.position] as Record<string, unknown>);
    const next =
      changed === undefined
        ? previous.filter((_, position) => position !== day.position)
        : previous.map((member: unknown, position) => (position === day.position ? changed : member));
    this.showMonth(day.month, next);
    return saveHistoryMonth(day.month, next);
  }

  private showMonth(month: CalendarMonth, value: unknown): void {
    this.stored.set(month, value);
    const days = new Map(this.view.days);
    days.set(month, pastDaysOf(month, value));
    this.update({ days });
  }

  private update(change: Partial<DiaryView>): void {
    this.view = { ...this.view, ...change };
    for (const listener of this.listeners) listener();
  }
}

/** Both lists of months as one, newest first. */
function mergeMonths(some: readonly CalendarMonth[], others: readonly CalendarMonth[]): CalendarMonth[] {
  return [...new Set([...some, ...others])].sort().reverse();
}

/** The position in a month's stored list of a record with exactly the meals of `day`; -1 for none. */
function findSameDay(stored: unknown, day: unknown): number {
  if (!Array.isArray(stored) || !isStoredRecord(day)) return -1;
  const meals = sortedJsonText(day.meals);
  return stored.findIndex((member: unknown) => isStoredRecord(member) && sortedJsonText(member.meals) === meals);
}

