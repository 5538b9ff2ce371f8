import { describe, expect, test } from 'vitest';
import { displayForFile, PageDriver, screenshotPath, startProgram, startWithData, type DataFiles } from '../../testing/program/harness';

// The reference foods in the real program: found by a search in the add-food dialog, chosen from
// the keyboard, logged in one of their measures, copied into the food database, with the files on
// disk and a restart in between.

const programs = displayForFile();

type StoredMeals = Array<{ name: string; foods: Array<Record<string, unknown>> }>;
type StoredFoods = Array<Record<string, unknown>>;

const EGG = 'Egg, whole, raw, fresh';
const EGG_AMOUNTS = { unit: 'g', protein: 12.56, carbs: 0.72, fats: 9.51, calories: 143 };

async function homeShown(page: PageDriver): Promise<PageDriver> {
  await page.waitFor('the home screen', "return !document.querySelector('.loading-overlay') && !!document.querySelector('.home-screen')");
  return page;
}

async function start(files: DataFiles): Promise<PageDriver> {
  const { app, page } = await startWithData(programs.display, files);
  programs.keep(app);
  return homeShown(page);
}

async function restart(previous: PageDriver): Promise<PageDriver> {
  await previous.app.stop('SIGTERM');
  const app = programs.keep(await startProgram({ display: programs.display, home: previous.app.home }));
  const page = new PageDriver(app, programs.display);
  await page.loaded();
  return homeShown(page);
}

function texts(page: PageDriver, selector: string): Promise<string[]> {
  return page.run('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)', selector);
}

async function screenshot(page: PageDriver, name: string): Promise<void> {
  const path = screenshotPath(name);
  if (path) await page.app.session.screenshot(path);
}

const activeResult = (page: PageDriver) =>
  page.run<string | null>(
    "const id = document.querySelector('#food-search').getAttribute('aria-activedescendant'); return id && document.getElementById(id).textContent",
  );

describe('reference foods in the real program', () => {
  test('an egg found by "egg" is logged as 2 large, copied into my foods, and both are there after a restart', async () => {
    const page = await start({ 'foods.json': { foods: [] } });
    // Nothing of the reference data is asked for before the dialog's first search.
    expect(await page.run("return performance.getEntriesByType('resource').filter((entry) => /sr24/.test(entry.name)).length")).toBe(0);

    await page.click('.meal-card:nth-of-type(1) .add-food-button');
    await page.type('#food-search', 'egg');
    await page.waitFor('the reference foods', "return document.querySelector('.reference-foods-heading')?.textContent === 'Reference foods'");
    const listed = await texts(page, '.reference-food-item');
    expect(listed.length).toBeGreaterThan(0);
    expect(listed.length).toBeLessThanOrEqual(20);
    expect(listed.slice(0, 3)).toContain(EGG);
    // No food of my own matches: the own list says so, above the reference foods.
    expect(await texts(page, '.search-results > :is(.no-results, .reference-foods-heading)')).toEqual(['No foods found', 'Reference foods']);
    await screenshot(page, 'add-food-reference');

    // Chosen from the keyboard: Down to the egg, then Enter.
    for (let press = 0; press <= listed.indexOf(EGG); press += 1) await page.press('Down');
    expect(await activeResult(page)).toBe(EGG);
    await screenshot(page, 'add-food-reference-keyboard');
    await page.press('Return');
    await page.waitFor('the egg chosen', 'return document.querySelector("#food-search").value === arguments[0] && !document.querySelector(".search-results")', EGG);
    expect(await texts(page, 'label[for=quantity]')).toEqual(['Quantity (g):']);
    const units = await texts(page, '#quantity-unit option');
    expect(units).toContain('large (50 g)');

    await page.type('#quantity', '2');
    await page.press('Tab');
    expect(await page.focusedName()).toBe('Quantity in');
    for (let press = 0; press < units.indexOf('large (50 g)'); press += 1) await page.press('Down');
    await page.waitFor('the large ones chosen', "return document.querySelector('label[for=quantity]')?.textContent === 'Quantity (large):'");
    expect(await texts(page, '.calculated-macros :is(h3, p)')).toEqual([
      'Calculated Macros:',
      'Protein: 12.56g',
      'Carbs: 0.72g',
      'Fats: 9.51g',
      'Calories: 143 kcal',
    ]);

    await page.click('.add-to-my-foods');
    await page.waitFor('the copy', "return document.querySelector('.added-to-my-foods')?.textContent === 'Added to my foods'");
    const foods = await page.storedWhen<StoredFoods>('foods.json', 'foods', 'the egg', (stored) => stored.length === 1);
    expect(foods[0]).toEqual({
      id: expect.stringMatching(/^food-\d{13}$/),
      name: EGG,
      macroPer: 100,
      ...EGG_AMOUNTS,
      portions: expect.arrayContaining([{ name: 'large', quantity: 50 }]),
    });
    await screenshot(page, 'add-food-reference-chosen');

    await page.click('.modal-content button[type=submit]');
    await page.waitFor('the entry', "return !document.querySelector('.modal-overlay') && !!document.querySelector('.food-item')");
    const rows = [EGG, '143 kcal', '2 × large', '100 g', 'P: 12.56g', 'C: 0.72g', 'F: 9.51g'];
    const breakfastRows = (on: PageDriver) =>
      texts(on, '.meal-card:nth-of-type(1) :is(.food-name, .food-portion, .food-quantity, .food-calories, .macro)');
    expect(await breakfastRows(page)).toEqual(rows);
    const meals = await page.storedWhen<StoredMeals>('meals.json', 'meals', 'the egg in Breakfast', (stored) => stored[0]?.foods.length === 1);
    expect(meals[0]!.foods[0]).toEqual({
      id: expect.stringMatching(/^usda-01123-\d{13}$/),
      name: EGG,
      quantity: 100,
      ...EGG_AMOUNTS,
      portion: { name: 'large', count: 2 },
    });

    // Logged, it is offered under Recent as the reference food it was, beside my copy of it.
    await page.click('.meal-card:nth-of-type(2) .add-food-button');
    await page.waitFor('the Recent list', "return document.querySelectorAll('.recent-food-item').length === 1");
    expect(await texts(page, '.recent-food-item')).toEqual([EGG]);
    await page.press('Escape');
    await page.waitFor('the dialog to close', "return !document.querySelector('.modal-overlay')");

    const again = await restart(page);
    expect(await breakfastRows(again)).toEqual(rows);
    await again.navigate('Food Database');
    await again.waitFor('the food table', "return document.querySelectorAll('.food-table tbody tr').length === 1");
    expect(await texts(again, '.food-table tbody tr td:first-child')).toEqual([EGG]);
    expect(again.stored('foods.json', 'foods')).toEqual(foods);
  });
});
