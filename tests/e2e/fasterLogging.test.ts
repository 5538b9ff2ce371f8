import { describe, expect, test } from 'vitest';
import { burritoQuickAdd, chickenAtLunchDay, chickenBreast, rice } from '../../testing/sampleFoods';
import { type PageDriver, programPerTest, screenshotPath } from '../../testing/program/harness';

// The two shortcuts for logging in the real program: Quick Add, worked with the keyboard alone,
// and the foods logged lately under "Recent" in the add-food dialog, with the files on disk.

const start = programPerTest();

type StoredMeals = Array<{ name: string; foods: Array<Record<string, unknown>> }>;

function texts(page: PageDriver, selector: string): Promise<string[]> {
  return page.run('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)', selector);
}

async function screenshot(page: PageDriver, name: string): Promise<void> {
  const path = screenshotPath(name);
  if (path) await page.app.session.screenshot(path);
}

describe('faster logging in the real program', () => {
  test('quick-adds with the keyboard alone into the meal, the totals and meals.json', async () => {
    const page = await start();
    const before = Date.now();
    await page.tabTo('Lunch\'s "Quick Add"', "focused.matches('.meal-card:nth-of-type(2) .quick-add-button')");
    await page.press('Return');
    await page.waitFor('the Quick Add dialog', "return document.querySelector('.modal-header h2')?.textContent === 'Quick Add to Lunch'");
    expect(await page.focusedName()).toBe('the dialog');

    const stops = ['Close', 'Name', 'Calories (kcal)', 'Protein (g)', 'Carbs (g)', 'Fats (g)', 'Cancel'];
    for (const stop of stops) {
      await page.press('Tab');
      expect(await page.focusedName()).toBe(stop);
    }
    // "Add" is skipped while disabled; from "Cancel" Tab comes round to the close mark.
    await page.press('Tab');
    expect(await page.focusedName()).toBe('Close');
    await page.press('Tab');
    await page.typeKeys('Burrito');
    await page.press('Tab', 'Tab');
    await page.typeKeys('20.5');
    await page.press('Tab');
    await page.typeKeys('60');
    await page.press('Tab');
    await page.typeKeys('12.5');
    await page.waitFor('"Add" enabled', "return !document.querySelector('.modal-content button[type=submit]').disabled");
    await screenshot(page, 'quick-add-filled');
    await page.press('Return');

    await page.waitFor('the quick add in Lunch', "return !document.querySelector('.modal-overlay') && !!document.querySelector('.food-item')");
    expect(await page.run("return document.activeElement === document.querySelector('.meal-card:nth-of-type(2) .quick-add-button')")).toBe(true);
    expect(await texts(page, '.meal-card:nth-of-type(2) :is(.food-name, .food-calories, .food-quantity, .macro)')).toEqual([
      'Burrito',
      '435 kcal',
      '1 serving',
      'P: 20.5g',
      'C: 60g',
      'F: 12.5g',
    ]);
    expect(await texts(page, '.daily-calories-value')).toEqual(['435']);
    expect(await texts(page, '.macro-values')).toEqual(['20.5g/96g', '60g/240g', '12.5g/64g']);
    expect(await texts(page, '.meal-card:nth-of-type(2) .total-number')).toEqual(['20.5g', '60g', '12.5g', '435 kcal']);
    await screenshot(page, 'quick-add-logged');

    const meals = await page.storedWhen<StoredMeals>('meals.json', 'meals', 'the quick add in Lunch', (stored) => stored[1]?.foods.length === 1);
    const entry = meals[1]!.foods[0]!;
    expect(entry).toEqual({ id: expect.stringMatching(/^quick-add-\d{13}$/), ...burritoQuickAdd });
    const added = Number(String(entry.id).slice('quick-add-'.length));
    expect(added).toBeGreaterThanOrEqual(before);
    expect(added).toBeLessThanOrEqual(Date.now());
  });

  test('logs a portion of a food chosen under Recent, found in a month file of the history', async () => {
    // Today's meals hold the chicken; the history's October holds rice, logged before it.
    const riceDay = {
      date: '2023-10-11',
      endedAt: '2023-10-11T20:00:00.000Z',
      targets: { protein: 96, carbs: 240, fats: 64, calories: 1918 },
      meals: chickenAtLunchDay.map((meal) => ({ name: meal.name, foods: meal.foods.map((entry) => ({ ...entry, id: `${rice.id}-1697000000000`, name: 'Rice' })) })),
    };
    const page = await start({
      'foods.json': { foods: [chickenBreast, rice] },
      'meals.json': { meals: chickenAtLunchDay },
      'history/2023-10.json': { days: [riceDay] },
    });
    await page.click('.meal-card:nth-of-type(4) .add-food-button');
    await page.waitFor('the Recent list', "return document.querySelectorAll('.recent-food-item').length === 2");
    expect(await texts(page, '.recent-foods h3, .recent-food-item')).toEqual(['Recent', 'Chicken Breast', 'Rice']);
    expect(await page.run("return document.querySelector('.search-results')")).toBeNull();
    await screenshot(page, 'add-food-recent');

    await page.click('.recent-food-item', 'Rice');
    await page.waitFor('the chosen food', "return document.querySelector('#food-search').value === 'Rice' && !document.querySelector('.recent-foods')");
    expect(await texts(page, 'label[for=quantity]')).toEqual(['Quantity (serving):']);
    await page.type('#quantity', '200');
    await page.press('Return');

    await page.waitFor('the entry in Snacks', "return !document.querySelector('.modal-overlay') && document.querySelectorAll('.food-item').length === 2");
    const meals = await page.storedWhen<StoredMeals>('meals.json', 'meals', 'a Snacks entry', (stored) => stored[3]?.foods.length === 1);
    expect(meals[3]!.foods[0]).toMatchObject({ id: expect.stringMatching(/^food-1700000000002-\d{13}$/), name: 'Rice', quantity: 200, unit: 'serving', calories: 330 });
    expect(await texts(page, '.daily-calories-value')).toEqual(['578']);
  });
});
