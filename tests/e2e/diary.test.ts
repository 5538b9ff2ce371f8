import { existsSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { DEFAULT_TARGETS } from '../../nutrition/records';
import { chickenBreast, chickenBreast150g, chickpeas } from '../../testing/sampleFoods';
import { displayForFile, makeHome, PageDriver, poll, screenshotPath, startProgram } from '../../testing/program/harness';

// The diary in the real program, on the calendar the test sets: the program runs under
// libfaketime (installed by scripts/setup), which moves the clock of the host and of the web
// process alike, so entries are added, days end and backups are made on the dates given here.

const programs = displayForFile();

const FAKETIME_LIBRARY = '/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1';
const ZONE = 'Europe/Berlin';

type StoredDay = { date: string; endedAt: string; targets: unknown; meals: { name: string; foods: Record<string, unknown>[] }[] };

/** Starts the program on `home` with its clock starting at `localTime` (in Berlin), and waits for the home screen. */
async function startAt(localTime: string, home: string): Promise<PageDriver> {
  if (!existsSync(FAKETIME_LIBRARY)) throw new Error(`${FAKETIME_LIBRARY} is missing: scripts/setup installs faketime`);
  const app = programs.keep(
    await startProgram({
      display: programs.display,
      home,
      environment: {
        LD_PRELOAD: FAKETIME_LIBRARY,
        FAKETIME: `@${localTime}`,
        // The event loop's timers keep the real monotonic clock.
        FAKETIME_DONT_FAKE_MONOTONIC: '1',
        TZ: ZONE,
      },
    }),
  );
  const page = new PageDriver(app, programs.display);
  await page.loaded();
  await page.waitFor('the home screen', "return !!document.querySelector('.home-screen')");
  return page;
}

function texts(page: PageDriver, selector: string): Promise<string[]> {
  return page.run('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)', selector);
}

/** Logs `quantity` of the food found by `search` into the meal at `mealIndex`, through the dialog. */
async function logPortion(page: PageDriver, mealIndex: number, search: string, foodName: string, quantity: string): Promise<void> {
  const before = (await texts(page, '.food-item')).length;
  await page.click(`.meal-card:nth-of-type(${mealIndex + 1}) .add-food-button`);
  await page.waitFor('the dialog', "return !!document.querySelector('#food-search')");
  await page.type('#food-search', search);
  await page.waitFor(`the result ${foodName}`, 'return [...document.querySelectorAll(".food-search-item")].some((item) => item.textContent === arguments[0])', foodName);
  await page.click('.food-search-item', foodName);
  await page.type('#quantity', quantity);
  await page.press('Return');
  await page.waitFor('the new entry', 'return !document.querySelector(".modal-overlay") && document.querySelectorAll(".food-item").length === arguments[0]', before + 1);
}

async function resetDay(page: PageDriver): Promise<void> {
  await page.click('.reset-button');
  await page.waitFor('the reset confirmation', "return !!document.querySelector('.modal-overlay')");
  // The confirmation says that the day is not lost.
  expect(await page.run("return [...document.querySelectorAll('.modal-body p')].map((line) => line.textContent)")).toEqual([
    'Are you sure you want to reset all meals for today?',
    'This will remove all food entries from all meals. The food database will not be affected.',
    'The day is saved to History first.',
  ]);
  const shot = screenshotPath('reset-day-confirmation');
  if (shot) await page.app.session.screenshot(shot);
  await page.click('.modal-overlay .form-actions button', 'Reset Day');
  await page.waitFor('the emptied day', "return !document.querySelector('.modal-overlay') && !document.querySelector('.food-item')");
}

/** Waits until March 2026's file on disk holds `count` days, and answers them. */
function storedDays(page: PageDriver, count: number): Promise<StoredDay[]> {
  return poll(`history/2026-03.json to hold ${count} day(s)`, () => {
    const days = page.stored('history/2026-03.json', 'days') as StoredDay[] | undefined;
    return days?.length === count ? days : undefined;
  }, { timeoutMs: 10_000 });
}

async function openPastDay(page: PageDriver, linkStart: string): Promise<void> {
  await page.navigate('History');
  await page.waitFor('the past days', "return document.querySelectorAll('.past-day-link').length > 0");
  await page.click('.past-day-link', (await texts(page, '.past-day-link')).find((text) => text.startsWith(linkStart)));
  await page.waitFor('the past day', "return !!document.querySelector('.past-day-screen .daily-summary')");
}

const emptyDay = ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name) => ({ foods: [], name }));
const entryOn = (localDate: string) => (entry: Record<string, unknown>) => {
  const time = Number(String(entry.id).split('-').at(-1));
  return new Date(time).toLocaleDateString('sv-SE', { timeZone: ZONE }) === localDate;
};

describe('the diary of the real program', () => {
  test('a day logged on one date is kept by Reset Day, shown in History, logged again later, and all of it is there after a restart', async () => {
    const home = makeHome({ 'foods.json': JSON.stringify({ foods: [chickenBreast, chickpeas] }) });

    // Saturday 14 March: two portions, then the day ends.
    const saturday = await startAt('2026-03-14 08:00:00', home);
    await logPortion(saturday, 0, 'chi', 'Chicken Breast', '150');
    await logPortion(saturday, 1, 'chick', 'Chickpeas', '150');
    await resetDay(saturday);
    const [day] = await storedDays(saturday, 1);
    expect(day.date).toBe('2026-03-14');
    expect(day.endedAt).toMatch(/^2026-03-14T07:\d\d:\d\d\.\d{3}Z$/);
    expect(day.targets).toEqual(DEFAULT_TARGETS);
    expect(day.meals.map((meal) => meal.name)).toEqual(['Breakfast', 'Lunch', 'Dinner', 'Snacks']);
    expect(day.meals[0].foods).toEqual([{ id: expect.stringMatching(/^food-1700000000001-\d{13}$/), ...chickenBreast150g }]);
    expect(day.meals[1].foods).toEqual([{ id: expect.stringMatching(/^food-1700000000003-\d{13}$/), ...chickenBreast150g, name: 'Chickpeas' }]);
    expect(day.meals.flatMap((meal) => meal.foods).every(entryOn('2026-03-14'))).toBe(true);
    await saturday.storedToBe('meals.json', 'meals', emptyDay);

    await openPastDay(saturday, 'Sat 14 Mar');
    expect(await texts(saturday, '.past-day-screen .daily-summary h2')).toEqual(['Saturday 14 March 2026']);
    expect(await texts(saturday, '.past-day-screen .daily-calories-value')).toEqual(['496']);
    await saturday.app.stop('SIGTERM');

    // Monday 16 March: Saturday's breakfast logged again into today.
    const monday = await startAt('2026-03-16 12:00:00', home);
    await openPastDay(monday, 'Sat 14 Mar');
    await monday.click('button[aria-label="Log again: Breakfast"]');
    await monday.waitFor('the note that it was logged', "return document.querySelector('[role=status]')?.textContent === \"Chicken Breast logged again in today's Breakfast.\"");
    await monday.navigate('Home');
    await monday.waitFor('the home screen', "return !!document.querySelector('.home-screen .food-item')");
    expect(await texts(monday, '.meal-card:nth-of-type(1) .food-name')).toEqual(['Chicken Breast']);
    expect(await texts(monday, '.daily-calories-value')).toEqual(['248']);
    const logged = await poll('meals.json to hold the entry logged again', () => {
      const meals = monday.stored('meals.json', 'meals') as StoredDay['meals'] | undefined;
      return meals?.[0]?.foods.length === 1 ? meals : undefined;
    });
    expect(logged[0].foods[0]).toEqual({ id: expect.stringMatching(/^food-1700000000001-\d{13}$/), ...chickenBreast150g });
    expect(logged[0].foods.every(entryOn('2026-03-16'))).toBe(true);
    expect(logged[0].foods[0].id).not.toBe(day.meals[0].foods[0].id);
    const month = monday.app.readDataFile('history/2026-03.json')!.toString();
    await monday.app.stop('SIGTERM');
    // Only read on Monday, the month file was neither written again at exit nor backed up.
    await monday.app.program.logged(/the exit save wrote \d+ of \d+ open stores/);
    expect(monday.app.readDataFile('history/2026-03.json')!.toString()).toBe(month);
    expect(monday.app.readDataFile('backups/2026-03-16/history/2026-03.json')).toBeNull();

    // Later that Monday: everything is still there.
    const again = await startAt('2026-03-16 18:00:00', home);
    expect(await texts(again, '.food-name')).toEqual(['Chicken Breast']);
    // Logged today: no line about an earlier date.
    expect(await texts(again, '.earlier-day-hint')).toEqual([]);
    await openPastDay(again, 'Sat 14 Mar');
    expect(await texts(again, '.past-day-screen .food-name')).toEqual(['Chicken Breast', 'Chickpeas']);
    expect(await storedDays(again, 1)).toEqual([day]);

    // An entry removed from the past day is gone from its month file at once; Undo puts it back.
    await again.click('.past-day-screen .remove-food-button');
    await again.waitFor('the removal confirmation', "return !!document.querySelector('.modal-overlay')");
    await again.click('.modal-overlay .form-actions button', 'Remove');
    await poll('the month file without the entry', () => {
      const [kept] = again.stored('history/2026-03.json', 'days') as StoredDay[];
      return kept?.meals[0]?.foods.length === 0 ? true : undefined;
    });
    await again.waitFor('the offer to undo', "return document.querySelector('.status-area')?.textContent === 'Removed Chicken BreastUndo'");
    await again.click('.status-area .status-action', 'Undo');
    await again.waitFor('the entry back', "return document.querySelectorAll('.past-day-screen .food-item').length === 2");
    await poll('the month file as it was', () => {
      const days = again.stored('history/2026-03.json', 'days') as StoredDay[];
      return JSON.stringify(days) === JSON.stringify([day]) ? true : undefined;
    });
    expect(await texts(again, '.past-day-screen .food-name')).toEqual(['Chicken Breast', 'Chickpeas']);
  });

  test('a program killed between the two saves of Reset Day loses nothing and, once started again, has the day in History only', async () => {
    const added = (time: string) => new Date(`${time}+01:00`).getTime();
    const day = [
      { name: 'Breakfast', foods: [{ id: `${chickenBreast.id}-${added('2026-03-14T08:00:00')}`, ...chickenBreast150g }] },
      { name: 'Lunch', foods: [{ id: `${chickpeas.id}-${added('2026-03-14T12:30:00')}`, ...chickenBreast150g, name: 'Chickpeas' }] },
      { name: 'Dinner', foods: [] },
      { name: 'Snacks', foods: [] },
    ];
    const home = makeHome({ 'meals.json': JSON.stringify({ meals: day }) });
    const first = await startAt('2026-03-14 21:00:00', home);
    expect(await texts(first, '.earlier-day-hint')).toEqual([]);
    // The meals' new value never reaches the host (the page's bridge cannot put it into words),
    // and the program is killed with the day in its month file and still in meals.json, as a
    // cut between the two saves leaves them.
    await first.run(`
      const words = JSON.stringify;
      JSON.stringify = function (value, ...rest) {
        if (value && value.key === 'meals' && 'value' in value) throw new Error('cut before the meals were saved');
        return words.call(this, value, ...rest);
      };`);
    await resetDay(first);
    const [record] = await storedDays(first, 1);
    expect(record.meals).toEqual(day);
    expect(first.stored('meals.json', 'meals')).toEqual(day);
    await first.app.program.kill();

    const second = await startAt('2026-03-15 09:00:00', home);
    await second.storedToBe('meals.json', 'meals', emptyDay);
    await second.waitFor('the finished reset', "return !document.querySelector('.food-item')");
    expect(await storedDays(second, 1)).toEqual([record]);
    await second.navigate('History');
    await second.waitFor('the past days', "return document.querySelectorAll('.past-day-link').length > 0");
    expect((await texts(second, '.past-day-date')).map((text) => text.trim())).toEqual(['Sat 14 Mar']);
  });
});
