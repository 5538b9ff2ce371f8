import { describe, expect, test } from 'vitest';
import { chickenBreast, chickenBreast150g, chickpeas } from '../../testing/sampleFoods';
import {
  type DataFiles,
  displayForFile,
  PageDriver,
  screenshotPath,
  startProgram,
  startWithData,
} from '../../testing/program/harness';

// A person's flows on the home screen of the real program: real pointer clicks and key presses
// on the window, texts read from the page, and the store files read from disk.

const programs = displayForFile();

const rice = { id: 'food-1700000000002', name: 'Rice', unit: 'g', macroPer: 100, protein: 2.7, carbs: 28, fats: 0.3, calories: 130 };

type StoredMeals = Array<{ name: string; foods: Array<Record<string, unknown>> }>;

/** Waits until the start-up load has ended and the home screen shows. */
async function homeShown(page: PageDriver): Promise<PageDriver> {
  await page.waitFor('the home screen', "return !document.querySelector('.loading-overlay') && !!document.querySelector('.home-screen')");
  return page;
}

async function start(files: DataFiles = {}): Promise<PageDriver> {
  const { app, page } = await startWithData(programs.display, files);
  programs.keep(app);
  return homeShown(page);
}

/** Starts the program again on the data of a stopped one. */
async function restart(previous: PageDriver): Promise<PageDriver> {
  const app = await startProgram({ display: programs.display, home: previous.app.home });
  programs.keep(app);
  const page = new PageDriver(app, programs.display);
  await page.loaded();
  return homeShown(page);
}

function texts(page: PageDriver, selector: string): Promise<string[]> {
  return page.run('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)', selector);
}

function storedMealsMatch(page: PageDriver, what: string, check: (meals: StoredMeals) => boolean): Promise<StoredMeals> {
  return page.storedWhen('meals.json', 'meals', what, check);
}

/** Counts the page's refused form submissions: each one fires "invalid" at the field. */
async function countRefusals(page: PageDriver): Promise<void> {
  await page.run("window.refusals = 0; document.addEventListener('invalid', () => { window.refusals += 1; }, true)");
}

/** Counts the clicks that reach the page, with the class of the element each one landed on. */
async function recordClicks(page: PageDriver): Promise<void> {
  await page.run("window.clicks = []; document.addEventListener('click', (event) => window.clicks.push(event.target.className), true)");
}

async function screenshot(page: PageDriver, name: string): Promise<void> {
  const path = screenshotPath(name);
  if (path) await page.app.session.screenshot(path);
}

/** Opens the dialog of the meal card showing `mealName` and chooses the food found by `search`. */
async function chooseFood(page: PageDriver, mealName: string, search: string, foodName: string): Promise<void> {
  const mealIndex = (await texts(page, '.meal-title')).indexOf(mealName);
  await page.click(`.meal-card:nth-of-type(${mealIndex + 1}) .add-food-button`);
  await page.waitFor('the dialog', "return !!document.querySelector('#food-search')");
  await page.type('#food-search', search);
  await page.waitFor(
    `the search result ${foodName}`,
    'return [...document.querySelectorAll(".food-search-item")].some((item) => item.textContent === arguments[0])',
    foodName,
  );
  await page.click('.food-search-item', foodName);
  await page.waitFor('a chosen food', "return !!document.querySelector('.calculated-macros')");
  await page.click('#quantity');
}

describe('the home screen of the real program', () => {
  test('a first start without files shows the empty day against the default targets once loading ends', async () => {
    const page = await start();
    expect(await texts(page, '.daily-calories-value, .daily-calories-target')).toEqual(['0', 'of 1918']);
    expect(await texts(page, '.macro-values')).toEqual(['0g/96g', '0g/240g', '0g/64g']);
    expect(await texts(page, '.meal-title')).toEqual(['Breakfast', 'Lunch', 'Dinner', 'Snacks']);
    expect(await texts(page, '.no-foods')).toHaveLength(4);
    // Drawn, with an empty alternative text: the mark is not part of the button's name.
    expect(await page.run('return getComputedStyle(document.querySelector(".add-food-button"), "::before").content')).toBe('"+ " / ""');
    await screenshot(page, 'home-empty');
  });

  test('logs a portion with the pointer and the keyboard, shows it and writes it to meals.json', async () => {
    const page = await start({ 'foods.json': { foods: [chickenBreast, rice, chickpeas] } });
    await page.click('.meal-card:nth-of-type(2) .add-food-button');
    await page.waitFor('the dialog', "return !!document.querySelector('#food-search')");
    expect(await texts(page, '.modal-header h2')).toEqual(['Add Food to Lunch']);
    await page.type('#food-search', 'chi');
    await page.waitFor('two search results', 'return document.querySelectorAll(".food-search-item").length === 2');
    expect(await texts(page, '.food-search-item')).toEqual(['Chicken Breast', 'Chickpeas']);
    await screenshot(page, 'add-food-search');
    await page.click('.food-search-item', 'Chicken Breast');
    await page.type('#quantity', '150');
    await page.waitFor('the portion', "return document.querySelector('.calculated-macros p')?.textContent === 'Protein: 46.5g'");
    expect(await texts(page, '.calculated-macros p')).toEqual(['Protein: 46.5g', 'Carbs: 0g', 'Fats: 5.4g', 'Calories: 248 kcal']);
    await screenshot(page, 'add-food-chosen');
    await page.press('Return');

    await page.waitFor('the new entry', "return !document.querySelector('.modal-overlay') && !!document.querySelector('.food-item')");
    expect(await texts(page, '.food-item .food-calories, .food-item .food-quantity, .food-item .macro')).toEqual([
      '248 kcal',
      '150 g',
      'P: 46.5g',
      'C: 0g',
      'F: 5.4g',
    ]);
    expect(await texts(page, '.daily-calories-value')).toEqual(['248']);
    expect(await page.run('return document.querySelector(".progress-bar.protein").style.width')).toBe('48%');
    const meals = await storedMealsMatch(page, 'one Lunch entry', (stored) => stored[1]?.foods.length === 1);
    expect(meals[1]!.foods[0]).toEqual({ id: expect.stringMatching(/^food-1700000000001-\d{13}$/), ...chickenBreast150g });

    await chooseFood(page, 'Snacks', 'ric', 'Rice');
    await page.typeKeys('200');
    await page.click('.modal-content button[type=submit]');
    await page.waitFor('the second entry', "return document.querySelectorAll('.food-item').length === 2");
    await page.run('window.scrollTo(0, 0)');
    await screenshot(page, 'home-with-entries');
    await page.run("document.querySelector('.meals-container').scrollIntoView()");
    await screenshot(page, 'home-meals');
  });

  test('scrolls a long result list to its last item, every match in its place in stored order, and chooses it', async () => {
    // More matches than a list creates in full, between foods that do not match, some of them
    // with names long enough to wrap.
    const name = (index: number) =>
      index % 9 === 8
        ? `Rice ${index}`
        : index % 10 === 0 || index === 358
          ? `Chicken ${index}, roasted with lemon, garlic and rosemary, served on a bed of greens`
          : `Chicken ${index}`;
    const foods = Array.from({ length: 360 }, (_, index) => ({ ...chickenBreast, id: `food-${1700000001000 + index}`, name: name(index) }));
    const matches = foods.map((food) => food.name).filter((foodName) => foodName.startsWith('Chicken'));
    const page = await start({ 'foods.json': { foods } });
    await page.click('.meal-card:nth-of-type(2) .add-food-button');
    await page.waitFor('the dialog', "return !!document.querySelector('#food-search')");
    await page.type('#food-search', 'chi');

    // At each turn of the wheel until the list can scroll no further: the rows that exist, by
    // their place in the list, and whether they fill the box's view from its top to its bottom,
    // or to the list's end once its last row is in view (the reference foods follow it).
    const look = () =>
      page.run<{ rows: [number, string][]; filled: boolean; atEnd: boolean }>(
        `const box = document.querySelector('.search-results');
         const rows = [...box.querySelectorAll('.food-search-item')];
         const viewTop = box.getBoundingClientRect().top + box.clientTop;
         const [first, last] = [rows[0].getBoundingClientRect(), rows.at(-1).getBoundingClientRect()];
         const endsList = rows.at(-1).getAttribute('aria-posinset') === rows.at(-1).getAttribute('aria-setsize');
         return { rows: rows.map((row) => [Number(row.getAttribute('aria-posinset')), row.textContent]),
                  filled: first.top <= viewTop + 0.5 && (last.bottom >= viewTop + box.clientHeight - 0.5 || endsList),
                  atEnd: box.scrollTop + box.clientHeight >= box.scrollHeight - 1 };`,
      );
    let most = 0;
    let reached = 0;
    for (let turns = 0; ; turns += 1) {
      const { rows, filled, atEnd } = await look();
      // The rows that exist are a run of the list, each match at its own place in stored order.
      const firstPosition = rows[0][0];
      expect(rows, `the rows after ${turns} turns`).toEqual(rows.map((_, index) => [firstPosition + index, matches[firstPosition + index - 1]]));
      reached = rows.at(-1)![0];
      most = Math.max(most, rows.length);
      expect(filled, `rows filling the view after ${turns} turns`).toBe(true);
      if (atEnd) break;
      expect(turns, 'turns of the wheel before the list reached its end').toBeLessThan(100);
      await page.wheelDown('.search-results', 10);
    }
    expect(reached).toBe(matches.length);
    expect(most).toBeLessThan(matches.length);
    expect(await page.run("return document.querySelector('.food-search-item').getAttribute('aria-setsize')")).toBe(String(matches.length));

    const last = matches.at(-1)!;
    // The last match ends the list and, being the last item, draws no line under itself.
    expect(
      await page.run(
        `const last = [...document.querySelectorAll('.food-search-item')].at(-1);
         return [last.textContent, last.nextElementSibling, getComputedStyle(last).borderBottomWidth];`,
      ),
    ).toEqual([last, null, '0px']);
    await page.click('.food-search-item', last);
    await page.waitFor('a chosen food', "return !!document.querySelector('.calculated-macros')");
    expect(await page.run("return document.querySelector('#food-search').value")).toBe(last);
    await page.type('#quantity', '1');
    await page.click('.modal-content button[type=submit]');
    await page.waitFor('the new entry', "return !document.querySelector('.modal-overlay') && !!document.querySelector('.food-item')");
    expect(await texts(page, '.meal-card:nth-of-type(2) .food-name')).toEqual([last]);
  });

  test('adds nothing while the quantity is empty or 0, says so beside the field, and adds once it is typed', async () => {
    const page = await start({ 'foods.json': { foods: [chickenBreast] } });
    await chooseFood(page, 'Breakfast', 'chi', 'Chicken Breast');
    const state = () =>
      page.run<{ disabled: boolean; hint: string | null; entries: number }>(
        `const described = document.querySelector('#quantity').getAttribute('aria-describedby');
         return { disabled: document.querySelector('.modal-content button[type=submit]').disabled,
                  hint: described && document.getElementById(described).textContent,
                  entries: document.querySelectorAll('.food-item').length };`,
      );
    const waiting = { disabled: true, hint: 'Type a quantity above 0 to add.', entries: 0 };
    await page.press('Return');
    expect(await state()).toEqual(waiting);
    await page.typeKeys('0');
    await page.press('Return');
    await page.click('.modal-content button[type=submit]');
    expect(await state()).toEqual(waiting);
    expect(await page.run("return !!document.querySelector('.modal-overlay')")).toBe(true);

    await page.type('#quantity', '150');
    expect(await state()).toEqual({ disabled: false, hint: null, entries: 0 });
    await page.press('Return');
    await page.waitFor('the new entry', "return !document.querySelector('.modal-overlay') && document.querySelectorAll('.food-item').length === 1");
    expect(await texts(page, '.food-item .food-quantity')).toEqual(['150 g']);
  });

  // A quantity of 0 shows as an empty field, so 0.001 cannot be typed from the left: the 1
  // comes first and the rest goes in front of it.
  test.each([
    ['-1', ['minus', '1'], 'rangeUnderflow'],
    ['0.001', ['1', 'Home', '0', 'period', '0', '0'], 'stepMismatch'],
  ])('the web view refuses a quantity of %s and adds nothing', async (quantity, keys, flaw) => {
    const page = await start({ 'foods.json': { foods: [chickenBreast] } });
    await chooseFood(page, 'Breakfast', 'chi', 'Chicken Breast');
    await page.press(...keys);
    expect(await page.run('return document.querySelector("#quantity").value')).toBe(quantity);
    await countRefusals(page);
    await page.press('Return');
    await page.click('.modal-content button[type=submit]');
    // Both tries are over once the web view has refused each of them.
    await page.waitFor('two refused submissions', 'return window.refusals === 2');
    expect(await page.run('return document.querySelector("#quantity").value')).toBe(quantity);
    expect(await page.run('return document.querySelector("#quantity").validity[arguments[0]]', flaw)).toBe(true);
    expect(await page.run("return !!document.querySelector('.modal-overlay')")).toBe(true);
    expect(await page.run("return document.querySelectorAll('.food-item').length")).toBe(0);
  });

  test('removes an entry, resets the day, and keeps the day across a restart', async () => {
    const entry = (id: string, calories: number) => ({ id, name: 'Rice', quantity: 100, unit: 'g', protein: 2.7, carbs: 28, fats: 0.3, calories });
    const meals = [
      { name: 'Breakfast', foods: [entry('food-2-1', 130), entry('food-2-2', 131)] },
      { name: 'Lunch', foods: [entry('food-2-3', 132)] },
      { name: 'Dinner', foods: [] },
      { name: 'Snacks', foods: [] },
    ];
    const first = await start({ 'foods.json': { foods: [rice] }, 'meals.json': { meals } });
    expect(await texts(first, '.food-calories')).toEqual(['130 kcal', '131 kcal', '132 kcal']);

    await first.click('.remove-food-button');
    await first.waitFor('the removal', "return document.querySelectorAll('.food-item').length === 2");
    let afterRemoval = await storedMealsMatch(first, 'one Breakfast entry', (stored) => stored[0]?.foods.length === 1);
    expect(afterRemoval[0]!.foods.map((food) => food.id)).toEqual(['food-2-2']);

    // The status area offers the way back, and Control-Z (no text field has the focus) takes it:
    // the entry is back in its place and saved again.
    await first.waitFor('the offer to undo', "return document.querySelector('.status-area')?.textContent === 'Removed RiceUndo'");
    await screenshot(first, 'status-area-undo');
    await first.press('ctrl+z');
    await first.waitFor('the entry back', "return document.querySelectorAll('.food-item').length === 3");
    const undone = await storedMealsMatch(first, 'two Breakfast entries', (stored) => stored[0]?.foods.length === 2);
    expect(undone[0]!.foods.map((food) => food.id)).toEqual(['food-2-1', 'food-2-2']);
    expect(await texts(first, '.food-calories')).toEqual(['130 kcal', '131 kcal', '132 kcal']);
    await first.waitFor('the line that says so', "return document.querySelector('.status-area')?.textContent === 'Put back Rice.'");
    // With the offer taken, Control-Z has nothing more of the page's to undo.
    await first.press('ctrl+z');
    expect(await texts(first, '.food-calories')).toEqual(['130 kcal', '131 kcal', '132 kcal']);

    await first.click('.remove-food-button');
    await first.waitFor('the removal', "return document.querySelectorAll('.food-item').length === 2");
    afterRemoval = await storedMealsMatch(first, 'one Breakfast entry', (stored) => stored[0]?.foods.length === 1);
    expect(afterRemoval[0]!.foods.map((food) => food.id)).toEqual(['food-2-2']);

    // The day as it stands survives a restart on the same data.
    await first.app.stop('SIGTERM');
    const second = await restart(first);
    expect(await texts(second, '.food-calories')).toEqual(['131 kcal', '132 kcal']);

    await second.click('.reset-button');
    await second.waitFor('the reset dialog', "return !!document.querySelector('.modal-overlay')");
    expect(await texts(second, '.modal-body p')).toHaveLength(3);
    await second.click('.modal-content .form-actions button', 'Reset Day');
    await second.waitFor('the empty day', "return document.querySelectorAll('.no-foods').length === 4 && !document.querySelector('.modal-overlay')");
    await storedMealsMatch(second, 'four empty meals', (stored) => stored.every((meal) => meal.foods.length === 0));
    // The status area says where the day went, and its link leads there.
    await second.waitFor('the line of the kept day', "return /^The day was saved to History as .*Show it$/.test(document.querySelector('.status-area')?.textContent)");
    await screenshot(second, 'status-area-reset');
    await second.click('.status-area a', 'Show it');
    await second.waitFor('the kept day', "return location.pathname.startsWith('/history/') && document.querySelectorAll('.past-day-screen .food-item').length === 2");
    expect(await texts(second, '.nav-link.active')).toEqual(['History']);
    expect(second.stored('foods.json', 'foods')).toEqual([rice]);
  });

  test('keeps a long name on one line and lets no click through an open dialog to the header', async () => {
    const longName = 'Wholegrain oat porridge with blueberries, honey and a spoon of peanut butter';
    const entry = { id: 'food-9-1', name: longName, quantity: 1, unit: 'serving', protein: 12, carbs: 60, fats: 14, calories: 410 };
    const meals = ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name, index) => ({ name, foods: index === 0 ? [entry] : [] }));
    const page = await start({ 'meals.json': { meals } });
    const name = await page.run<{ clipped: boolean; height: number; overflow: string }>(
      `const element = document.querySelector('.food-name');
       return { clipped: element.scrollWidth > element.clientWidth, height: element.getBoundingClientRect().height,
                overflow: getComputedStyle(element).textOverflow };`,
    );
    expect(name).toEqual({ clipped: true, height: expect.any(Number), overflow: 'ellipsis' });
    // One line of .95rem text at line height 1.6 is about 24px high; two would be twice that.
    expect(name.height).toBeLessThan(30);

    await page.click('.reset-button');
    await page.waitFor('the reset dialog', "return !!document.querySelector('.modal-overlay')");
    await recordClicks(page);
    await page.navigate('Goals');
    // The click has been handled once the page has seen it; it landed on the dimmed layer.
    expect(await page.waitFor<string[]>('the click', 'return window.clicks.length > 0 && window.clicks')).toEqual(['modal-overlay']);
    expect(await page.run('return location.pathname')).toBe('/');
    expect(await texts(page, '.nav-link.active')).toEqual(['Home']);
    expect(await page.run("return !!document.querySelector('.modal-overlay')")).toBe(true);
  });

  test('blurs everything behind an open dialog and nothing of the dialog, and nothing once it closes', async () => {
    const entry = { id: 'food-1700000000001-1', ...chickenBreast150g };
    const meals = ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name, index) => ({ name, foods: index === 1 ? [entry] : [] }));
    const page = await start({ 'foods.json': { foods: [chickenBreast] }, 'meals.json': { meals } });
    // What is painted blurred: an element whose own filter or an ancestor's blurs it.
    const blurState = `
      const overlay = document.querySelector('.modal-overlay');
      const blurred = (element) => {
        for (let node = element; node; node = node.parentElement) if (getComputedStyle(node).filter.includes('blur')) return true;
        return false;
      };
      const name = (element) => element.tagName.toLowerCase() + (element.className ? '.' + element.className : '');
      const all = [...document.querySelectorAll('#root *')].filter((element) => element.getClientRects().length > 0);
      if (!overlay) return { blurred: all.filter(blurred).map(name) };
      const behind = all.filter((element) => !overlay.contains(element) && !element.contains(overlay));
      return {
        sharpBehind: behind.filter((element) => !blurred(element)).map(name),
        blurredInDialog: [overlay, ...overlay.querySelectorAll('*')].filter(blurred).map(name),
      };`;
    for (const opener of ['.meal-card:nth-of-type(2) .add-food-button', '.reset-button']) {
      await page.click(opener);
      await page.waitFor(`the dialog of ${opener}`, "return !!document.querySelector('.modal-overlay')");
      expect(await page.run(blurState)).toEqual({ sharpBehind: [], blurredInDialog: [] });
      await page.click('.modal-overlay .close-button');
      await page.waitFor(`the dialog of ${opener} to close`, "return !document.querySelector('.modal-overlay')");
      expect(await page.run(blurState)).toEqual({ blurred: [] });
    }
  });

  test('navigates with the links, goes back, and reloads at /goals', async () => {
    const page = await start();
    await page.navigate('Goals');
    expect(await page.run('return location.pathname')).toBe('/goals');
    expect(await texts(page, '.nav-link.active')).toEqual(['Goals']);
    expect(await page.run('return history.length')).toBe(2);
    expect(await page.run("return !!document.querySelector('.home-screen')")).toBe(false);

    await recordClicks(page);
    await page.navigate('Goals');
    await page.waitFor('the second click on Goals', 'return window.clicks.length === 1');
    expect(await page.run('return history.length')).toBe(2);

    await page.run('history.back()');
    await page.waitFor('the home screen', "return location.pathname === '/' && !!document.querySelector('.home-screen')");
    expect(await texts(page, '.nav-link.active')).toEqual(['Goals']);

    await page.run('history.forward()');
    await page.waitFor('the screen of /goals', "return location.pathname === '/goals' && !document.querySelector('.home-screen')");
    const goalsContent = await page.run<string>("return document.querySelector('main.app-content').innerHTML");
    // The old document carries a mark that the reloaded one does not.
    await page.run('window.beforeReload = true; setTimeout(() => location.reload(), 0)');
    await page.waitFor(
      'the reloaded page',
      "return !window.beforeReload && document.readyState === 'complete' && !document.querySelector('.loading-overlay') && !!document.querySelector('.app-nav')",
    );
    // The reloaded page shows the very screen that the link showed, and marks its link.
    expect(await page.run('return location.pathname')).toBe('/goals');
    expect(await page.run("return document.querySelector('main.app-content').innerHTML")).toBe(goalsContent);
    expect(await page.run("return !document.querySelector('.home-screen')")).toBe(true);
    expect(await texts(page, '.nav-link.active')).toEqual(['Goals']);
  });
});

describe('the home screen over stored data of other shapes', () => {
  // As an older version, a hand edit or a sync tool may leave them.
  const oddFood = { name: 7, unit: 'g', macroPer: '100', protein: 31, carbs: 'lots', fats: 3.6, calories: 165, brand: 'Acme' };
  const oddEntry = { ...chickenBreast150g, id: 'food-1700000000001-1700000000500', protein: '46.5', note: 'after a run' };
  const files = {
    'foods.json': { foods: [null, oddFood, chickenBreast] },
    'meals.json': { meals: [{ name: 'Breakfast', foods: [null, oddEntry] }, { name: 'Lunch' }, { name: 'Dinner', foods: [] }, { name: 'Snacks', foods: [] }] },
    'targets.json': { targets: 'lots' },
  };

  async function expectSoundDay(page: PageDriver, lunch: string[]): Promise<void> {
    expect(await texts(page, '.meal-title')).toEqual(['Breakfast', 'Lunch', 'Dinner', 'Snacks']);
    expect(await texts(page, '.meal-card:nth-of-type(1) .food-item :is(.food-name, .food-calories, .food-quantity, .macro)')).toEqual([
      'Chicken Breast', '248 kcal', '150 g', 'P: 0g', 'C: 0g', 'F: 5.4g',
    ]);
    expect(await texts(page, '.meal-card:nth-of-type(2) .food-item .food-calories')).toEqual(lunch);
    expect(await texts(page, '.daily-calories-target')).toEqual(['of 1918']);
    expect(await page.run('return document.body.textContent')).not.toMatch(/undefined|NaN|\[object Object\]/);
  }

  test('shows the day, logs a portion, and keeps what the page cannot use on disk across a restart', async () => {
    const first = await start(files);
    await expectSoundDay(first, []);

    await chooseFood(first, 'Lunch', 'chi', 'Chicken Breast');
    await first.typeKeys('150');
    await first.press('Return');
    await first.waitFor('the Lunch entry', "return document.querySelectorAll('.meal-card:nth-of-type(2) .food-item').length === 1");
    const meals = await storedMealsMatch(first, 'one Lunch entry', (stored) => stored[1]?.foods?.length === 1);
    // The meal the person left alone is on disk as the file held it.
    expect(meals[0]).toEqual(files['meals.json'].meals[0]);
    expect(first.stored('foods.json', 'foods')).toEqual(files['foods.json'].foods);
    expect(first.stored('targets.json', 'targets')).toBe('lots');

    await first.app.stop('SIGTERM');
    const second = await restart(first);
    await expectSoundDay(second, ['248 kcal']);
    expect(second.stored('meals.json', 'meals')).toEqual(meals);
    expect(second.stored('foods.json', 'foods')).toEqual(files['foods.json'].foods);
    expect(second.stored('targets.json', 'targets')).toBe('lots');
  });
});
