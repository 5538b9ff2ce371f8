import { describe, expect, test } from 'vitest';
import { bread as slicedBread, breadTwoSlices } from '../../testing/sampleFoods';
import { displayForFile, homeShown, pageScreenshot, PageDriver, restartAtHome, startAtHome, texts, type DataFiles } from '../../testing/program/harness';

// Portions and changed amounts in the real program: a food given portions in the editor, logged
// as a count of one, its amount changed afterwards, today and on a past day, with the files on
// disk and a restart in between.

const programs = displayForFile();

// The food as it is before the editor gives it portions.
const { portions: _given, ...bread } = slicedBread;

type StoredMeals = Array<{ name: string; foods: Array<Record<string, unknown>> }>;
type StoredDays = Array<{ date: string; meals: StoredMeals }>;

const start = (files: DataFiles) => startAtHome(programs, files);
const restart = (previous: PageDriver) => restartAtHome(programs, previous);
const screenshot = pageScreenshot;

/** The texts of the first meal card's entries: name, portion, quantity, calories and amounts. */
const breakfastRows = (page: PageDriver) =>
  texts(page, '.meal-card:nth-of-type(1) :is(.food-name, .food-portion, .food-quantity, .food-calories, .macro)');

/** Opens the amount's change from the entry's own control, types `amount` over it and saves with Enter. */
async function changeAmount(page: PageDriver, entryName: string, label: string, amount: string): Promise<void> {
  await page.click(`button[aria-label="Edit amount: ${entryName}"]`);
  await page.waitFor('the amount dialog', 'return document.querySelector(".modal-header h2")?.textContent === arguments[0]', `Edit Amount: ${entryName}`);
  expect(await texts(page, 'label[for=edit-amount]')).toEqual([label]);
  await page.retype('#edit-amount', amount);
  await page.press('Return');
  await page.waitFor('the dialog to close', "return !document.querySelector('.modal-overlay')");
}

describe('portions in the real program', () => {
  test('a food given two portions in the editor is logged as 2 slices, changed to 3, and all of it is there after a restart', async () => {
    const page = await start({ 'foods.json': { foods: [bread] } });

    // Two portions, typed into the editor's Portions section.
    await page.navigate('Food Database');
    await page.click('.edit-button');
    await page.waitFor('the editor', "return document.querySelector('.modal-header h2')?.textContent === 'Edit Food'");
    await page.click('.add-portion-button');
    // The new row's name has the keyboard.
    await page.waitFor('the first row', "return document.activeElement?.matches('.portion-row .portion-name input')");
    await page.typeKeys('slice');
    await page.type('.portion-row:nth-of-type(1) .portion-quantity input', '28');
    await page.click('.add-portion-button');
    await page.waitFor('the second row', "return document.querySelectorAll('.portion-row').length === 2 && document.activeElement?.matches('.portion-row:nth-of-type(2) .portion-name input')");
    await page.typeKeys('loaf');
    await page.type('.portion-row:nth-of-type(2) .portion-quantity input', '400');
    await screenshot(page, 'editor-portions');
    await page.click('.modal-content button[type=submit]');
    await page.waitFor('the editor to close', "return !document.querySelector('.modal-overlay')");
    await page.storedToBe('foods.json', 'foods', [{ ...bread, portions: [{ name: 'slice', quantity: 28 }, { name: 'loaf', quantity: 400 }] }]);

    // 2 slices into Breakfast, chosen in the unit choice with the keyboard.
    await page.navigate('Home');
    await homeShown(page);
    await page.click('.meal-card:nth-of-type(1) .add-food-button');
    await page.type('#food-search', 'bre');
    await page.waitFor('the result', "return !!document.querySelector('.food-search-item')");
    await page.click('.food-search-item', 'Bread');
    await page.waitFor('the unit choice', "return !!document.querySelector('#quantity-unit')");
    expect(await texts(page, '#quantity-unit option')).toEqual(['g', 'slice (28 g)', 'loaf (400 g)']);
    await page.type('#quantity', '2');
    await page.press('Tab');
    expect(await page.focusedName()).toBe('Quantity in');
    await page.press('Down');
    await page.waitFor('the slices chosen', "return document.querySelector('label[for=quantity]')?.textContent === 'Quantity (slice):'");
    expect(await texts(page, '.calculated-macros p')).toEqual(['Protein: 5.6g', 'Carbs: 28g', 'Fats: 1.79g', 'Calories: 148 kcal']);
    await screenshot(page, 'add-food-portion');
    await page.click('.modal-content button[type=submit]');
    await page.waitFor('the entry', "return !document.querySelector('.modal-overlay') && !!document.querySelector('.food-item')");

    expect(await breakfastRows(page)).toEqual(['Bread', '148 kcal', '2 × slice', '56 g', 'P: 5.6g', 'C: 28g', 'F: 1.79g']);
    expect(await texts(page, '.daily-calories-value')).toEqual(['148']);
    await screenshot(page, 'home-portion');
    const logged = await page.storedWhen<StoredMeals>('meals.json', 'meals', 'the bread in Breakfast', (meals) => meals[0]?.foods.length === 1);
    const entry = logged[0]!.foods[0]!;
    expect(entry).toEqual({ id: expect.stringMatching(/^food-1700000000020-\d{13}$/), ...breadTwoSlices });

    // 3 slices instead: the entry's own amounts times 3/2, in its place and with its id.
    await changeAmount(page, 'Bread', 'Quantity (slice):', '3');
    const changedRows = ['Bread', '222 kcal', '3 × slice', '84 g', 'P: 8.4g', 'C: 42g', 'F: 2.69g'];
    expect(await breakfastRows(page)).toEqual(changedRows);
    expect(await texts(page, '.daily-calories-value')).toEqual(['222']);
    const changed = { ...entry, quantity: 84, protein: 8.4, carbs: 42, fats: 2.69, calories: 222, portion: { name: 'slice', count: 3 } };
    await page.storedToBe('meals.json', 'meals', [{ name: 'Breakfast', foods: [changed] }, ...['Lunch', 'Dinner', 'Snacks'].map((name) => ({ name, foods: [] }))]);

    const again = await restart(page);
    expect(await breakfastRows(again)).toEqual(changedRows);
    await again.navigate('Food Database');
    await again.click('.edit-button');
    await again.waitFor('the editor', "return document.querySelectorAll('.portion-row').length === 2");
    expect(await again.run("return [...document.querySelectorAll('.portion-row input')].map((input) => input.value)")).toEqual(['slice', '28', 'loaf', '400']);
  });

  test('an entry of a past day changed in its amount is written to its month file, and the day\'s totals follow', async () => {
    const oats = { id: 'food-1700000000000-1773475200000', name: 'Oats', quantity: 50, unit: 'g', protein: 6.5, carbs: 33, fats: 3.5, calories: 190, brand: 'Acme' };
    const pastDay = {
      date: '2026-03-14',
      endedAt: '2026-03-14T21:00:00.000Z',
      meals: ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name, index) => ({ name, foods: index === 0 ? [oats] : [] })),
      targets: { protein: 96, carbs: 240, fats: 64, calories: 1918 },
    };
    const page = await start({ 'history/2026-03.json': { days: [pastDay] } });
    await page.navigate('History');
    await page.waitFor('the past days', "return document.querySelectorAll('.past-day-link').length === 1");
    await page.click('.past-day-link');
    await page.waitFor('the past day', "return !!document.querySelector('.past-day-screen .food-item')");

    await changeAmount(page, 'Oats', 'Quantity (g):', '75');
    expect(await texts(page, '.past-day-screen .meal-card:nth-of-type(1) :is(.food-quantity, .food-calories, .macro)')).toEqual([
      '285 kcal',
      '75 g',
      'P: 9.75g',
      'C: 49.5g',
      'F: 5.25g',
    ]);
    expect(await texts(page, '.past-day-screen .daily-calories-value')).toEqual(['285']);
    const days = await page.storedWhen<StoredDays>('history/2026-03.json', 'days', 'the changed Oats', (stored) => stored[0]?.meals[0]?.foods[0]?.quantity === 75);
    expect(days).toEqual([{ ...pastDay, meals: [{ name: 'Breakfast', foods: [{ ...oats, quantity: 75, protein: 9.75, carbs: 49.5, fats: 5.25, calories: 285 }] }, ...pastDay.meals.slice(1)] }]);
  });
});
