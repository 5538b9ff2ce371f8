import { readdirSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { chickenAtLunchDay, chickenBreast as chicken, oats as sampleOats } from '../../testing/sampleFoods';
import { type PageDriver, poll, programPerTest, screenshotPath } from '../../testing/program/harness';

const start = programPerTest();

async function screenshot(page: PageDriver, name: string): Promise<void> {
  const path = screenshotPath(name);
  if (path !== null) await page.app.session.screenshot(path);
}

function tableRows(page: PageDriver): Promise<string[][]> {
  return page.run(
    "return [...document.querySelectorAll('.food-table tbody tr')].map((row) => [...row.cells].map((cell) => cell.textContent))",
  );
}

describe('the food editor in the real web view', () => {
  test('its constraint validation stops an empty name, a negative number and 0.001', async () => {
    const page = await start();
    await page.navigate('Food Database');
    await page.storedToBe('foods.json', 'foods', []);
    await page.click('.add-food-button');
    await screenshot(page, 'editor-add');
    await page.run(
      `window.invalidFields = [];
       document.querySelector('.modal-content form')
         .addEventListener('invalid', (event) => window.invalidFields.push(event.target.id), true);`,
    );
    const attempt = async () => {
      await page.run('window.invalidFields.length = 0');
      await page.click('.modal-content button[type="submit"]', 'Add Food');
      return page.run<{ invalid: string[]; notice: Record<string, string>; stillOpen: boolean }>(
        `const notice = {};
         for (const id of window.invalidFields) notice[id] = document.getElementById(id).validationMessage;
         return { invalid: [...window.invalidFields], notice, stillOpen: !!document.querySelector('.modal-content form') };`,
      );
    };

    await page.type('#protein', '5');
    const emptyName = await attempt();
    expect(emptyName.invalid).toEqual(['name']);
    expect(emptyName.notice.name).not.toBe('');
    expect(emptyName.stillOpen).toBe(true);

    await page.type('#name', 'Oats');
    // Typed key by key: the lone minus sign stays while the number is being typed.
    await page.retype('#protein', '-1');
    expect(await page.run("return document.getElementById('protein').value")).toBe('-1');
    const negative = await attempt();
    expect(negative.invalid).toEqual(['protein']);
    expect(negative.notice.protein).not.toBe('');

    await page.retype('#protein', '5');
    // A lone 0 empties its field, so 0.001 is typed as 1 and then .00 before it.
    await page.type('#fats', '1');
    await page.press('Home');
    await page.typeKeys('.00');
    expect(await page.run("return document.getElementById('fats').value")).toBe('.001');
    const finerThanHundredths = await attempt();
    expect(finerThanHundredths.invalid).toEqual(['fats']);
    expect(finerThanHundredths.notice.fats).not.toBe('');
    expect(finerThanHundredths.stillOpen).toBe(true);
    await screenshot(page, 'editor-refused-step');

    expect(page.stored('foods.json', 'foods')).toEqual([]);
  });

  test('refuses a Macro Per left empty or 0 with a message beside the field, and saves once it is above 0', async () => {
    const page = await start();
    await page.navigate('Food Database');
    await page.storedToBe('foods.json', 'foods', []);
    await page.click('.add-food-button');
    await page.type('#name', 'Oats');
    await page.type('#protein', '13.5');
    const macroPerFault = () =>
      page.run<string | null>("const described = document.getElementById('macroPer').getAttribute('aria-describedby'); return described && document.getElementById(described).textContent");

    await page.click('.modal-content button[type="submit"]', 'Add Food');
    await page.waitFor('the fault beside Macro Per', "return !!document.querySelector('.field-fault')");
    expect(await macroPerFault()).toBe('Enter the quantity the amounts are for, above 0.');
    expect(await page.run('return document.activeElement.id')).toBe('macroPer');
    await screenshot(page, 'editor-refused-macro-per');
    // A lone 0 is emptied as it is typed, and refused as the empty field is.
    await page.typeKeys('0');
    await page.press('Return');
    expect(await page.run("return !!document.querySelector('.modal-content form')")).toBe(true);
    expect(await macroPerFault()).toBe('Enter the quantity the amounts are for, above 0.');

    await page.typeKeys('100');
    await page.waitFor('the fault to go', "return !document.querySelector('.field-fault')");
    await page.press('Return');
    await page.waitFor('the editor to close', "return !document.querySelector('.modal-overlay')");
    const [oats] = (await page.storedWhen<Array<Record<string, unknown>>>('foods.json', 'foods', 'the new food', (foods) => foods.length === 1));
    expect(oats).toMatchObject({ name: 'Oats', macroPer: 100, protein: 13.5, calories: 54 });
  });
});

describe('the food database on disk', () => {
  test('adding, editing and deleting foods ends in foods.json and leaves meal entries alone', async () => {
    const page = await start({ 'foods.json': { foods: [chicken] }, 'meals.json': { meals: chickenAtLunchDay } });
    await page.navigate('Food Database');
    expect(await tableRows(page)).toEqual([
      ['Chicken Breast', 'g', '100', '31g', '0g', '3.6g', '165 kcal', 'EditDelete'],
    ]);

    await page.click('.add-food-button');
    await page.type('#name', 'Oats');
    await page.type('#macroPer', '100');
    await page.type('#protein', '13.5');
    await page.type('#carbs', '68');
    await page.type('#fats', '7');
    await page.click('.modal-content button[type="submit"]', 'Add Food');
    await page.waitFor('the new row', "return document.querySelectorAll('.food-table tbody tr').length === 2");
    const [, oats] = page.stored('foods.json', 'foods') as { id: string }[];
    expect(oats.id).toMatch(/^food-\d{13}$/);
    const oatsStored = { ...sampleOats, id: oats.id };
    await page.storedToBe('foods.json', 'foods', [chicken, oatsStored]);
    await screenshot(page, 'database-full');

    await page.click('.food-table tbody tr:nth-child(2) .edit-button');
    expect(await page.run("return document.querySelector('.modal-header h2').textContent")).toBe('Edit Food');
    await page.retype('#name', '  Rolled Oats ');
    await page.retype('#calories', '52.5');
    await screenshot(page, 'editor-edit');
    await page.click('.modal-content button[type="submit"]', 'Save Changes');
    const edited = { ...oatsStored, name: '  Rolled Oats ', calories: 52.5 };
    await page.storedToBe('foods.json', 'foods', [chicken, edited]);

    await page.click('.food-table tbody tr:nth-child(1) .delete-button');
    expect(await page.run("return document.querySelector('.modal-body p').innerHTML")).toBe(
      'Are you sure you want to delete <strong>Chicken Breast</strong>?',
    );
    await screenshot(page, 'database-delete');
    await page.click('.delete-confirm-button');
    await page.storedToBe('foods.json', 'foods', [edited]);
    expect(await tableRows(page)).toEqual([
      ['  Rolled Oats ', 'g', '100', '13.5g', '68g', '7g', '52.5 kcal', 'EditDelete'],
    ]);

    await page.click('.food-table .delete-button');
    await page.click('.delete-confirm-button');
    await page.waitFor('the empty state', "return !!document.querySelector('.empty-state')");
    await page.storedToBe('foods.json', 'foods', []);
    await screenshot(page, 'database-empty');

    const ended = await page.app.stop('SIGTERM');
    expect(ended.code).toBe(0);
    expect(page.stored('meals.json', 'meals')).toEqual(chickenAtLunchDay);
  });
});

describe('the food table in a window of the opening width', () => {
  test('scrolls sideways so that the row buttons of a wide row stay within reach', async () => {
    const wide = { ...chicken, unit: 'serving', macroPer: 100.25, protein: 31.25, carbs: 100.55, calories: 1165.55 };
    const page = await start({ 'foods.json': { foods: [wide] } });
    await page.navigate('Food Database');
    const deleteInView = () =>
      page.run<boolean>(
        `const list = document.querySelector('.food-list').getBoundingClientRect();
         const button = document.querySelector('.delete-button').getBoundingClientRect();
         return button.left >= list.left && button.right <= list.right;`,
      );
    expect(await deleteInView()).toBe(false);

    await page.wheelRight('.food-list', 10);
    await poll('the delete button to scroll into view', deleteInView);
    await page.click('.delete-button');
    expect(await page.run("return document.querySelector('.modal-body strong')?.textContent")).toBe('Chicken Breast');
  });
});

describe('the goals on disk', () => {
  test('"Save Goals" writes the rounded targets to targets.json; Enter saves nothing', async () => {
    const page = await start();
    await page.navigate('Goals');
    await screenshot(page, 'goals-display');
    await page.click('.edit-goals-button');

    await page.retype('#protein', '100.456');
    const calculated = () => page.run<string>("return document.querySelector('.calculated-value').textContent");
    expect(await calculated()).toBe('1937.82 kcal');
    await page.click('#fats');
    await page.press('Return');
    expect(await page.run("return !!document.querySelector('.goals-form')")).toBe(true);
    await screenshot(page, 'goals-edit');

    await page.click('.goals-form button', 'Save Goals');
    await page.storedToBe('targets.json', 'targets', { protein: 100.46, carbs: 240, fats: 64, calories: 1938 });
    expect(await page.run("return [...document.querySelectorAll('.goal-value')].map((v) => v.textContent)")).toEqual([
      '100.46g',
      '240g',
      '64g',
      '1938 kcal',
    ]);

    // Typed key by key, a negative amount is taken as it stands.
    await page.click('.edit-goals-button');
    expect(await page.run("return document.getElementById('protein').value")).toBe('100.456');
    await page.retype('#carbs', '-10');
    expect(await calculated()).toBe('937.82 kcal');
    await page.click('.goals-form button', 'Save Goals');
    await page.storedToBe('targets.json', 'targets', { protein: 100.46, carbs: -10, fats: 64, calories: 938 });
  });
});

describe('stored data the page cannot use', () => {
  test('a deleted food that held some is kept in a copy beside foods.json', async () => {
    const oats = { id: 'food-1700000000009', name: 'Oats', unit: 'g', macroPer: 100, protein: '13.5', carbs: 68, fats: 7, calories: 389, brand: 'Acme' };
    const page = await start({ 'foods.json': { foods: [oats, chicken] } });
    await page.navigate('Food Database');
    expect((await tableRows(page)).map((row) => row.slice(0, 4))).toEqual([
      ['Oats', 'g', '100', '0g'],
      ['Chicken Breast', 'g', '100', '31g'],
    ]);
    await page.click('.food-table tbody tr:nth-child(1) .delete-button');
    await page.click('.delete-confirm-button');
    await page.storedToBe('foods.json', 'foods', [chicken]);

    const copy = await poll('a copy beside foods.json', () =>
      readdirSync(page.app.program.dataDirectory).find((name) => /^foods\.json\.corrupt-\d{8}T\d{6}Z$/.test(name)),
    );
    expect(page.stored(copy, 'foods')).toEqual([oats, chicken]);
  });
});
