import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { describe, expect, test } from 'vitest';
import type { Food } from '../../nutrition/records';
import { banana, oats, yogurt } from '../../testing/sampleFoods';
import { blockingFindings, findingsOf, type Violation } from '../../testing/axeFindings';
import { displayForFile, homeShown, pageScreenshot, PageDriver, restartAtHome, startWithData, texts } from '../../testing/program/harness';

// Recipes in the real program: one built in its editor with the keyboard, logged by the serving
// and by the gram of its cooked weight, edited with entries already logged, one made from a
// meal, and all of it there after a restart; axe-core checks the editor in the real web view.

const programs = displayForFile();
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

type StoredEntry = Record<string, unknown>;
type StoredMeals = Array<{ name: string; foods: StoredEntry[] }>;

const restart = (previous: PageDriver) => restartAtHome(programs, previous);
const screenshot = pageScreenshot;

/** Runs axe-core on the page as it stands and answers its serious and critical findings. */
async function blockingOnPage(page: PageDriver): Promise<unknown[]> {
  await page.run(`if (!window.axe) { ${axeSource}\n}`);
  const violations = await page.app.session.executeAsync<Violation[]>(
    `const done = arguments[arguments.length - 1];
     axe.run(document, { resultTypes: ['violations'] }).then(
       (results) => done(results.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.map((n) => ({ target: n.target })) }))),
       (error) => done([{ id: 'axe-run', impact: 'critical', help: String(error), nodes: [] }]));`,
  );
  return blockingFindings(findingsOf(violations));
}

async function editorShown(page: PageDriver, title: string): Promise<void> {
  await page.waitFor(`the recipe editor "${title}"`, "return document.querySelector('.recipe-editor-screen h2')?.textContent === arguments[0]", title);
}

/** Finds a food by the keyboard in the editor's search, takes the first match with Enter and types its amount. */
async function addIngredient(page: PageDriver, search: string, name: string, amount: string): Promise<void> {
  await page.type('#ingredient-search', search);
  await page.waitFor(`the match ${name}`, "return document.querySelector('.ingredient-match')?.textContent.startsWith(arguments[0])", name);
  await page.press('Return');
  await page.waitFor('the amount field', "return document.activeElement?.id === 'ingredient-amount'");
  expect(await page.focusedName()).toBe(`Amount of ${name}:`);
  await page.typeKeys(amount);
}

async function ingredientAdded(page: PageDriver, count: number): Promise<void> {
  await page.waitFor(`${count} ingredients`, "return document.querySelectorAll('.recipe-ingredient').length === arguments[0] && document.activeElement?.id === 'ingredient-search'", count);
}

const figureRows = (page: PageDriver) => texts(page, '.recipe-figures-table tbody tr');

async function storedFood(page: PageDriver, what: string, check: (food: Food) => boolean): Promise<Food> {
  const foods = await page.storedWhen<Food[]>('foods.json', 'foods', what, (stored) => stored.some(check));
  return foods.find(check)!;
}

describe('recipes in the real program', () => {
  test('a recipe built in its editor is logged by the serving and by weight, edited without changing what was logged, made from a meal, and kept over a restart', async () => {
    const { app, page } = await startWithData(programs.display, { 'foods.json': { foods: [oats, yogurt, banana] } });
    programs.keep(app);
    await homeShown(page);

    // 80 g of oats, 200 g of yogurt and one 120 g banana, 2 servings, worked with the keyboard.
    await page.navigate('Food Database');
    await page.click('.new-recipe-button');
    await editorShown(page, 'New Recipe');
    expect(await blockingOnPage(page)).toEqual([]);
    await page.type('#recipe-name', 'Porridge');
    await addIngredient(page, 'oat', 'Oats', '80');
    await page.press('Return');
    await ingredientAdded(page, 1);
    await addIngredient(page, 'yog', 'Yogurt', '200');
    await page.press('Return');
    await ingredientAdded(page, 2);
    await addIngredient(page, 'ban', 'Banana', '1');
    await page.press('Tab');
    expect(await page.focusedName()).toBe('Quantity in');
    await page.press('Down');
    await page.press('Tab');
    expect(await page.focusedName()).toBe('Add Ingredient');
    await page.press('Return');
    await ingredientAdded(page, 3);
    await page.retype('#recipe-servings', '2');
    await page.waitFor('the figures of 2 servings', "return document.querySelector('.recipe-figures-table tbody tr:nth-child(2) th')?.textContent === 'Per serving (of 2)'");
    expect(await figureRows(page)).toEqual([
      'Whole recipe (400 g)32.12g88.96g6.76g536 kcal',
      'Per serving (of 2)16.06g44.48g3.38g268 kcal',
      'Per 100 g8.03g22.24g1.69g134 kcal',
    ]);
    expect(await texts(page, '.recipe-ingredient-name')).toEqual(['Oats', 'Yogurt', 'Banana']);
    expect(await blockingOnPage(page)).toEqual([]);
    await screenshot(page, 'recipe-editor');
    // Everything of the editor is reached with Tab and named: the ingredients' fields and Remove, up to Save.
    await page.click('#recipe-name');
    const names: string[] = [];
    for (let press = 0; press < 30 && names.at(-1) !== 'Save'; press += 1) {
      await page.press('Tab');
      names.push(await page.focusedName());
    }
    expect(names).toEqual([
      'Oats',
      'Remove Oats',
      'Yogurt',
      'Remove Yogurt',
      'Banana',
      'Remove Banana',
      'Add an ingredient:',
      'Servings:',
      'Cooked weight (optional):',
      'Cancel',
      'Save',
    ]);
    await page.press('Return');
    await page.waitFor('the food database', "return !!document.querySelector('.food-database-screen .food-table')");
    const porridge = await storedFood(page, 'the recipe Porridge', (food) => food.name === 'Porridge');
    expect(porridge).toMatchObject({ unit: 'g', macroPer: 400, protein: 32.12, carbs: 88.96, fats: 6.76, calories: 536, portions: [{ name: 'serving', quantity: 200 }] });
    expect(porridge.recipe).toMatchObject({ servings: 2, ingredients: [{ foodId: oats.id, quantity: 80 }, { foodId: yogurt.id, quantity: 200 }, { foodId: banana.id, quantity: 120, portion: { name: 'banana', count: 1 } }] });
    const porridgeRow = await page.run<string[]>("return [...document.querySelectorAll('.food-table tbody tr')].map((row) => row.textContent)");
    expect(porridgeRow).toContain('Porridgeg40032.12g88.96g6.76g536 kcalEditDelete');
    expect(await blockingOnPage(page)).toEqual([]);

    // One serving into Breakfast: half the totals.
    await page.navigate('Home');
    await homeShown(page);
    await page.click('.meal-card:nth-of-type(1) .add-food-button');
    await page.type('#food-search', 'Porr');
    await page.waitFor('the recipe among the results', "return !!document.querySelector('.food-search-item')");
    await page.click('.food-search-item', 'Porridge');
    await page.waitFor('the unit choice', "return !!document.querySelector('#quantity-unit')");
    expect(await texts(page, '#quantity-unit option')).toEqual(['g', 'serving (200 g)']);
    await page.type('#quantity', '1');
    await page.press('Tab', 'Down');
    await page.waitFor('the serving chosen', "return document.querySelector('label[for=quantity]')?.textContent === 'Quantity (serving):'");
    await page.click('.modal-content button[type=submit]');
    await page.waitFor('the entry', "return !document.querySelector('.modal-overlay') && document.querySelectorAll('.food-item').length === 1");
    const serving = { name: 'Porridge', quantity: 200, unit: 'g', protein: 16.06, carbs: 44.48, fats: 3.38, calories: 268, portion: { name: 'serving', count: 1 } };

    // Weighed once cooked at 400 g, and 150 g of it into Lunch: 150/400 of the totals.
    await page.navigate('Food Database');
    await page.click('.food-table tbody tr:nth-child(4) .edit-button');
    await editorShown(page, 'Edit Recipe');
    expect(await page.run('return document.querySelector("#recipe-name").value')).toBe('Porridge');
    await page.type('#recipe-cooked-quantity', '400');
    await page.click('.recipe-editor-screen button[type=submit]');
    await storedFood(page, 'the cooked weight', (food) => food.name === 'Porridge' && food.recipe?.cookedQuantity === 400);
    await page.navigate('Home');
    await homeShown(page);
    await page.click('.meal-card:nth-of-type(2) .add-food-button');
    await page.type('#food-search', 'Porr');
    await page.waitFor('the recipe among the results', "return !!document.querySelector('.food-search-item')");
    await page.click('.food-search-item', 'Porridge');
    await page.type('#quantity', '150');
    await page.click('.modal-content button[type=submit]');
    await page.waitFor('the second entry', "return !document.querySelector('.modal-overlay') && document.querySelectorAll('.food-item').length === 2");
    const weighed = { name: 'Porridge', quantity: 150, unit: 'g', protein: 12.04, carbs: 33.36, fats: 2.54, calories: 201 };
    const logged = await page.storedWhen<StoredMeals>('meals.json', 'meals', 'both entries', (meals) => meals[0]?.foods.length === 1 && meals[1]?.foods.length === 1);
    expect(logged[0]!.foods[0]).toEqual({ id: expect.stringMatching(new RegExp(`^${porridge.id}-\\d{13}$`)), ...serving });
    expect(logged[1]!.foods[0]).toEqual({ id: expect.stringMatching(new RegExp(`^${porridge.id}-\\d{13}$`)), ...weighed });
    expect(await texts(page, '.daily-calories-value')).toEqual(['469']);

    // Without the banana and in 4 servings: the recipe's fields follow, the entries stay as logged.
    await page.navigate('Food Database');
    await page.click('.food-table tbody tr:nth-child(4) .edit-button');
    await editorShown(page, 'Edit Recipe');
    await page.click('button[aria-label="Remove Banana"]');
    await page.retype('#recipe-servings', '4');
    await page.click('.recipe-editor-screen button[type=submit]');
    const edited = await storedFood(page, 'the edited recipe', (food) => food.name === 'Porridge' && food.recipe?.servings === 4);
    expect(edited).toMatchObject({ unit: 'g', macroPer: 400, protein: 30.8, carbs: 61.6, fats: 6.4, calories: 429, portions: [{ name: 'serving', quantity: 100 }] });
    expect(page.stored('meals.json', 'meals')).toEqual(logged);

    // Lunch saved as a recipe: one ingredient, the entry's own 150 g, opened in the editor.
    await page.navigate('Home');
    await homeShown(page);
    await page.click('button[aria-label="Save as recipe: Lunch"]');
    await editorShown(page, 'Edit Recipe');
    expect(await texts(page, '.recipe-ingredient-name')).toEqual(['Porridge']);
    expect(await page.run('return document.querySelector("#recipe-name").value')).toBe('Lunch recipe');
    expect(await blockingOnPage(page)).toEqual([]);
    await page.retype('#recipe-name', 'Lunch bowl');
    await page.click('.recipe-editor-screen button[type=submit]');
    const bowl = await storedFood(page, 'the recipe of Lunch', (food) => food.name === 'Lunch bowl');
    expect(bowl).toMatchObject({ unit: 'g', macroPer: 150, protein: 12.04, calories: 201, recipe: { servings: 1, ingredients: [{ foodId: porridge.id, ...weighed }] } });
    expect(page.stored('meals.json', 'meals')).toEqual(logged);

    // After a restart: the entries, both recipes and their ingredients.
    const again = await restart(page);
    expect(await texts(again, '.food-name')).toEqual(['Porridge', 'Porridge']);
    expect(await texts(again, '.daily-calories-value')).toEqual(['469']);
    await again.navigate('Food Database');
    await again.waitFor('the table', "return document.querySelectorAll('.food-table tbody tr').length === 5");
    expect(await texts(again, '.food-table tbody tr td:first-child')).toEqual(['Oats', 'Yogurt', 'Banana', 'Porridge', 'Lunch bowl']);
    await again.click('.food-table tbody tr:nth-child(4) .edit-button');
    await editorShown(again, 'Edit Recipe');
    expect(await texts(again, '.recipe-ingredient-name')).toEqual(['Oats', 'Yogurt']);
    expect(await again.run("return ['#recipe-servings', '#recipe-cooked-quantity'].map((id) => document.querySelector(id).value)")).toEqual(['4', '400']);
  });
});
