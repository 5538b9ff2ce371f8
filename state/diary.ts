/**
 * The diary of past days during a run: which months have a file, the months read so far, and
 * the changes to them. Nothing is read at start-up; a month is read when a screen first needs
 * it, and only when the history folder lists its file, because opening a month's store for a
 * look would have the store service write that file at exit.
 *
 * The diary keeps each month's value as stored and changes it in place (a record added, an
 * entry or a whole record removed), so everything else in the file, fields it does not know
 * included, is written back as it was. Saves of one month follow one another in the order the
 * changes were made; a screen sees a change at once, before its save has ended.
 */
import { monthOf } from '../nutrition/calendarDates';
import type { CalendarMonth } from '../nutrition/calendarDates';
import type { DayRecord } from '../nutrition/dayRecord';
import { listHistoryMonths, readHistoryMonth, writeHistoryMonth } from '../nutrition/historyStorage';
import type { Meal } from '../nutrition/records';
import { storedForm } from '../nutrition/storedForm';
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
  private readonly lastSave = new Map<CalendarMonth, Promise<void>>();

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
          this.showMonth(month, await readHistoryMonth(month));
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
   * Adds the record of a day that is ending to its month's file, and settles once the file has
   * been written; fails when it could not be, so that the day's meals are kept. A record whose
   * meals the month already holds (a Reset Day that was cut short and is finished again) is not
   * added twice.
   */
  async archive(record: DayRecord): Promise<void> {
    const month = monthOf(record.date);
    const storedRecord = storedForm(record);
    const previous = await this.currentValue(month);
    if (findSameDay(previous, storedRecord) !== -1) return;
    const next = Array.isArray(previous) ? [...previous, storedRecord] : [storedRecord];
    this.showMonth(month, next);
    if (!(this.view.months ?? []).includes(month)) this.update({ months: mergeMonths([month], this.view.months ?? []) });
    try {
      await this.save(month, next);
    } catch (error) {
      // The day stays in today's meals, so it must not stay here too: neither in view nor in the
      // store's copy of the file, which the exit save would otherwise write.
      const current = this.stored.get(month);
      const without = Array.isArray(current) ? current.filter((member) => member !== storedRecord) : previous;
      this.showMonth(month, without);
      void this.save(month, without).catch(() => undefined);
      throw error;
    }
  }

  /** Removes one entry of a past day: the `entryIndex`-th shown entry of its `mealIndex`-th shown meal. */
  removeEntry(day: PastDay, mealIndex: number, entryIndex: number): Promise<void> {
    const where = day.storedPositions[mealIndex];
    const entryPosition = where?.entries[entryIndex];
    if (entryPosition === undefined) return Promise.resolve();
    return this.changeRecord(day, (record) => {
      const meals = [...(record.meals as unknown[])];
      const meal = meals[where.meal] as Record<string, unknown>;
      meals[where.meal] = { ...meal, foods: (meal.foods as unknown[]).filter((_, position) => position !== entryPosition) };
      return { ...record, meals };
    });
  }

  /** Removes a whole past day from its month's file. */
  deleteDay(day: PastDay): Promise<void> {
    return this.changeRecord(day, () => undefined);
  }

  /**
   * Whether a Reset Day was cut short between its two saves: `meals` (today's, as loaded) hold
   * entries, and the month of their date already holds a record of exactly these meals.
   */
  async holdsDayOf(meals: readonly Meal[], date: string): Promise<boolean> {
    const month = monthOf(date);
    await this.readMonth(month);
    if (!this.stored.has(month)) return false;
    return findSameDay(this.stored.get(month), { meals: storedForm(meals.map(({ name, foods }) => ({ name, foods }))) }) !== -1;
  }

  /** The month's value as stored: read first when this run has not read it yet. */
  private async currentValue(month: CalendarMonth): Promise<unknown> {
    if (this.stored.has(month)) return this.stored.get(month);
    // About to be written, so its store may be opened whether or not the file exists.
    const value = await readHistoryMonth(month);
    if (!this.stored.has(month)) this.showMonth(month, value);
    return this.stored.get(month);
  }

  private changeRecord(day: PastDay, change: (record: Record<string, unknown>) => Record<string, unknown> | undefined): Promise<void> {
    const previous = this.stored.get(day.month);
    if (!Array.isArray(previous)) return Promise.resolve();
    const record = previous[day.position] as Record<string, unknown>;
    const changed = change(record);
    const next = changed === undefined
      ? previous.filter((_, position) => position !== day.position)
      : previous.map((member, position) => (position === day.position ? changed : member));
    this.showMonth(day.month, next);
    return this.save(day.month, next).catch(() => undefined);
  }

  /** Writes `value` as the month's file after the saves of that month started before it. */
  private save(month: CalendarMonth, value: unknown): Promise<void> {
    const write = async () => {
      try {
        await writeHistoryMonth(month, value);
      } catch (error) {
        console.error('Error saving history:', error);
        throw error;
      }
    };
    const previous = this.lastSave.get(month);
    const save = previous ? previous.then(write, write) : write();
    this.lastSave.set(month, save);
    void save.then(
      () => this.forgetSave(month, save),
      () => this.forgetSave(month, save),
    );
    return save;
  }

  private forgetSave(month: CalendarMonth, save: Promise<void>): void {
    if (this.lastSave.get(month) === save) this.lastSave.delete(month);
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
  if (!Array.isArray(stored)) return -1;
  const meals = canonicalText((day as { meals?: unknown }).meals);
  return stored.findIndex((member) => typeof member === 'object' && member !== null && canonicalText((member as { meals?: unknown }).meals) === meals);
}

/** JSON text with every object's keys sorted, so that values equal as the store keeps them read the same. */
function canonicalText(value: unknown): string {
  return JSON.stringify(value, (_key, piece: unknown) =>
    typeof piece === 'object' && piece !== null && !Array.isArray(piece)
      ? Object.fromEntries(Object.keys(piece).sort().map((name) => [name, (piece as Record<string, unknown>)[name]]))
      : piece,
  );
}
