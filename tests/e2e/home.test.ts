import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import { chickenBreast, chickenBreast150g } from '../../ui/testing/sampleFoods';
import { makeHome, startDisplay, startProgram, type Display, type RunningProgram } from './harness';

// A person's flows on the home screen of the real program: real pointer clicks and key presses
// through X on the window, texts read from the page, and the store files read from disk.

let display: Display;
const running: RunningProgram[] = [];

beforeAll(async () => {
  display = await startDisplay();
});
afterAll(() => display?.stop());
afterEach(async () => {
  for (const app of running.splice(0)) await app.dispose();
});

const rice = { id: 'food-1700000000002', name: 'Rice', unit: 'g', macroPer: 100, protein: 2.7, carbs: 28, fats: 0.3, calories: 130 };
const chickpeas = { ...chickenBreast, id: 'food-1700000000003', name: 'Chickpeas' };

/** A home directory whose data directory already holds the given store files. */
function homeWithFiles(files: Record<string, unknown>): string {
  return makeHome(Object.fromEntries(Object.entries(files).map(([name, contents]) => [name, JSON.stringify(contents)])));
}

async function start(home?: string): Promise<RunningProgram> {
  const app = await startProgram({ display, home });
  running.push(app);
  await until(app, "return !document.querySelector('.loading-overlay') && !!document.querySelector('.home-screen')");
  return app;
}

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

/** Waits until `script` answers true in the page. */
async function until(app: RunningProgram, script: string, ...args: unknown[]): Promise<void> {
  const deadline = Date.now() + 15_000;
  while (!(await app.session.execute<boolean>(script, ...args))) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for: ${script}`);
    await sleep(100);
  }
}

/** A real click in the middle of the index-th element matching `selector`. */
async function click(app: RunningProgram, selector: string, index = 0): Promise<void> {
  const box = await app.session.execute<{ x: number; y: number; height: number } | null>(
    `const element = document.querySelectorAll(arguments[0])[arguments[1]];
     if (!element) return null;
     element.scrollIntoView({ block: 'center' });
     const box = element.getBoundingClientRect();
     return { x: box.x + box.width / 2, y: box.y + box.height / 2, height: innerHeight };`,
    selector,
    index,
  );
  if (!box) throw new Error(`no element ${selector} #${index} to click`);
  const [window] = display.windows('Fuelog');
  if (!window) throw new Error('the program has no window');
  // The menubar sits above the page; the page fills the rest of the window.
  app.clickAt(window.x + box.x, window.y + window.height - box.height + box.y);
}

const KEY_NAMES: Record<string, string> = { '-': 'minus', '.': 'period', ' ': 'space', '\n': 'Return' };

/** Real key presses, one by one, of xdotool key names. */
function pressEach(app: RunningProgram, keys: string[]): void {
  for (const key of keys) app.pressKeys(key);
}

/** Real key presses for each character of `text` ("\n" is Return). */
function type(app: RunningProgram, text: string): void {
  pressEach(app, [...text].map((character) => KEY_NAMES[character] ?? character));
}

function texts(app: RunningProgram, selector: string): Promise<string[]> {
  return app.session.execute('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)', selector);
}

function storedMeals(app: RunningProgram): Array<{ name: string; foods: Array<Record<string, unknown>> }> | undefined {
  const bytes = app.readDataFile('meals.json');
  return bytes ? JSON.parse(bytes.toString('utf8')).meals : undefined;
}

async function untilStored(app: RunningProgram, check: (meals: ReturnType<typeof storedMeals>) => boolean): Promise<void> {
  const deadline = Date.now() + 10_000;
  while (!check(storedMeals(app))) {
    if (Date.now() > deadline) throw new Error(`meals.json never matched; it holds ${JSON.stringify(storedMeals(app))}`);
    await sleep(100);
  }
}

/**
 * Opens the dialog of the meal card at `mealIndex`, chooses the food found by `search`, types
 * the quantity as `quantityKeys` (xdotool key names) and presses Return.
 */
async function logPortion(app: RunningProgram, mealIndex: number, search: string, foodName: string, quantityKeys: string) {
  await click(app, '.add-food-button', mealIndex);
  await until(app, "return !!document.querySelector('#food-search')");
  await click(app, '#food-search');
  type(app, search);
  await until(app, 'return [...document.querySelectorAll(".food-search-item")].some((item) => item.textContent === arguments[0])', foodName);
  const position = (await texts(app, '.food-search-item')).indexOf(foodName);
  await click(app, '.food-search-item', position);
  await until(app, "return !document.querySelector('button[type=submit]').disabled");
  await click(app, '#quantity');
  pressEach(app, [...quantityKeys.split(' '), 'Return']);
}

const shotDirectory = process.env.FUELOG_SCREENSHOTS;
async function screenshot(app: RunningProgram, name: string): Promise<void> {
  if (shotDirectory) await app.session.screenshot(join(shotDirectory, name));
}

describe('the home screen of the real program', () => {
  test('a first start without files shows the empty day against the default targets once loading ends', async () => {
    const app = await start();
    expect(await texts(app, '.daily-calories-value, .daily-calories-target')).toEqual(['0', 'of 1918']);
    expect(await texts(app, '.macro-values')).toEqual(['0g/96g', '0g/240g', '0g/64g']);
    expect(await texts(app, '.meal-title')).toEqual(['Breakfast', 'Lunch', 'Dinner', 'Snacks']);
    expect(await texts(app, '.no-foods')).toHaveLength(4);
    expect(await app.session.execute('return getComputedStyle(document.querySelector(".add-food-button"), "::before").content')).toBe('"+ "');
    await screenshot(app, 'home-empty.png');
  });

  test('logs a portion with the pointer and the keyboard, shows it and writes it to meals.json', async () => {
    const app = await start(homeWithFiles({ 'foods.json': { foods: [chickenBreast, rice, chickpeas] } }));
    await click(app, '.add-food-button', 1);
    await until(app, "return !!document.querySelector('#food-search')");
    await click(app, '#food-search');
    type(app, 'chi');
    await until(app, 'return document.querySelectorAll(".food-search-item").length === 2');
    expect(await texts(app, '.food-search-item')).toEqual(['Chicken Breast', 'Chickpeas']);
    await screenshot(app, 'add-food-search.png');
    await click(app, '.food-search-item', 0);
    await click(app, '#quantity');
    type(app, '150');
    await until(app, "return document.querySelector('.calculated-macros p')?.textContent === 'Protein: 46.5g'");
    expect(await texts(app, '.calculated-macros p')).toEqual(['Protein: 46.5g', 'Carbs: 0g', 'Fats: 5.4g', 'Calories: 248 kcal']);
    await screenshot(app, 'add-food-chosen.png');
    type(app, '\n');

    await until(app, "return !document.querySelector('.modal-overlay') && !!document.querySelector('.food-item')");
    expect(await texts(app, '.food-item .food-calories, .food-item .food-quantity, .food-item .macro')).toEqual([
      '248 kcal',
      '150 g',
      'P: 46.5g',
      'C: 0g',
      'F: 5.4g',
    ]);
    expect(await texts(app, '.daily-calories-value')).toEqual(['248']);
    expect(await app.session.execute('return document.querySelector(".progress-bar.protein").style.width')).toBe('48%');
    await untilStored(app, (meals) => meals?.[1]?.foods.length === 1);
    expect(storedMeals(app)![1]!.foods[0]).toEqual({ id: expect.stringMatching(/^food-1700000000001-\d{13}$/), ...chickenBreast150g });
    await logPortion(app, 3, 'ric', 'Rice', '2 0 0');
    await until(app, "return document.querySelectorAll('.food-item').length === 2");
    await app.session.execute('window.scrollTo(0, 0)');
    await screenshot(app, 'home-with-entries.png');
  });

  // A quantity of 0 shows as an empty field, so 0.001 cannot be typed from the left: the 1
  // comes first and the rest goes in front of it.
  test.each([
    ['-1', 'minus 1', 'rangeUnderflow'],
    ['0.001', '1 Home 0 period 0 0', 'stepMismatch'],
  ])('the web view refuses a quantity of %s and adds nothing', async (quantity, keys, flaw) => {
    const app = await start(homeWithFiles({ 'foods.json': { foods: [chickenBreast] } }));
    await logPortion(app, 0, 'chi', 'Chicken Breast', keys);
    await sleep(500);
    expect(await app.session.execute('return document.querySelector("#quantity").value')).toBe(quantity);
    expect(await app.session.execute('return document.querySelector("#quantity").validity[arguments[0]]', flaw)).toBe(true);
    expect(await app.session.execute("return !!document.querySelector('.modal-overlay')")).toBe(true);
    expect(await app.session.execute("return document.querySelectorAll('.food-item').length")).toBe(0);
  });

  test('removes an entry, resets the day, and keeps the day across a restart', async () => {
    const entry = (id: string, calories: number) => ({ id, name: 'Rice', quantity: 100, unit: 'g', protein: 2.7, carbs: 28, fats: 0.3, calories });
    const meals = [
      { name: 'Breakfast', foods: [entry('food-2-1', 130), entry('food-2-2', 131)] },
      { name: 'Lunch', foods: [entry('food-2-3', 132)] },
      { name: 'Dinner', foods: [] },
      { name: 'Snacks', foods: [] },
    ];
    const first = await start(homeWithFiles({ 'foods.json': { foods: [rice] }, 'meals.json': { meals } }));
    expect(await texts(first, '.food-calories')).toEqual(['130 kcal', '131 kcal', '132 kcal']);

    await click(first, '.remove-food-button', 0);
    await until(first, "return document.querySelectorAll('.food-item').length === 2");
    await untilStored(first, (stored) => stored?.[0]?.foods.length === 1);
    expect(storedMeals(first)![0]!.foods.map((food) => food.id)).toEqual(['food-2-2']);

    // The day as it stands survives a restart on the same data.
    await first.stop('SIGTERM');
    const second = await start(first.home);
    expect(await texts(second, '.food-calories')).toEqual(['131 kcal', '132 kcal']);

    await click(second, '.reset-button');
    await until(second, "return !!document.querySelector('.modal-overlay')");
    await click(second, '.modal-content .form-actions button', 1);
    await until(second, "return document.querySelectorAll('.no-foods').length === 4 && !document.querySelector('.modal-overlay')");
    await untilStored(second, (stored) => stored?.every((meal) => meal.foods.length === 0) === true);
    expect(JSON.parse(second.readDataFile('foods.json')!.toString('utf8')).foods).toEqual([rice]);
  });

  test('keeps a long name on one line and lets no click through an open dialog to the header', async () => {
    const longName = 'Wholegrain oat porridge with blueberries, honey and a spoon of peanut butter';
    const entry = { id: 'food-9-1', name: longName, quantity: 1, unit: 'serving', protein: 12, carbs: 60, fats: 14, calories: 410 };
    const meals = ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name, index) => ({ name, foods: index === 0 ? [entry] : [] }));
    const app = await start(homeWithFiles({ 'meals.json': { meals } }));
    const name = await app.session.execute<{ clipped: boolean; height: number; overflow: string }>(
      `const element = document.querySelector('.food-name');
       return { clipped: element.scrollWidth > element.clientWidth, height: element.getBoundingClientRect().height,
                overflow: getComputedStyle(element).textOverflow };`,
    );
    expect(name).toEqual({ clipped: true, height: expect.any(Number), overflow: 'ellipsis' });
    // One line of .95rem text at line height 1.6 is about 24px high; two would be twice that.
    expect(name.height).toBeLessThan(30);

    await click(app, '.reset-button');
    await until(app, "return !!document.querySelector('.modal-overlay')");
    await click(app, '.nav-link', 2);
    await sleep(500);
    expect(await app.session.execute('return location.pathname')).toBe('/');
    expect(await texts(app, '.nav-link.active')).toEqual(['Home']);
    expect(await app.session.execute("return !!document.querySelector('.modal-overlay')")).toBe(true);
  });

  test('navigates with the links, goes back, and reloads at /goals', async () => {
    const app = await start();
    await click(app, '.nav-link', 2);
    await until(app, "return location.pathname === '/goals'");
    expect(await texts(app, '.nav-link.active')).toEqual(['Goals']);
    expect(await app.session.execute('return history.length')).toBe(2);
    expect(await app.session.execute("return !!document.querySelector('.home-screen')")).toBe(false);
    await click(app, '.nav-link', 2);
    await sleep(300);
    expect(await app.session.execute('return history.length')).toBe(2);

    await app.session.execute('history.back()');
    await until(app, "return location.pathname === '/' && !!document.querySelector('.home-screen')");
    expect(await texts(app, '.nav-link.active')).toEqual(['Goals']);

    await app.session.execute('history.forward()');
    await until(app, "return location.pathname === '/goals' && !document.querySelector('.home-screen')");
    const goalsContent = await app.session.execute<string>("return document.querySelector('main.app-content').innerHTML");
    await app.session.execute('setTimeout(() => location.reload(), 0)');
    // The reload replaces the document; wait for it before looking at the new one.
    await sleep(1500);
    await until(app, "return document.readyState === 'complete' && !document.querySelector('.loading-overlay') && !!document.querySelector('.app-nav')");
    // The reloaded page shows the very screen that the link showed, and marks "Home" afresh.
    expect(await app.session.execute('return location.pathname')).toBe('/goals');
    expect(await app.session.execute("return document.querySelector('main.app-content').innerHTML")).toBe(goalsContent);
    expect(await app.session.execute("return !document.querySelector('.home-screen')")).toBe(true);
    expect(await texts(app, '.nav-link.active')).toEqual(['Home']);
  });
});
