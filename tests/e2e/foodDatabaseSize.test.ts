import { describe, expect, test } from 'vitest';
import type { Food } from '../../nutrition/records';
import { formatAmount, numberText } from '../../nutrition/numberRules';
import { type PageDriver, poll, programPerTest } from '../../testing/program/harness';

// The food database screen of the real program with a small database, whose table is exactly
// the plain one, and with ten thousand foods, whose table holds only the rows near the view.

const start = programPerTest();

function numberedFoods(count: number): Food[] {
  return Array.from({ length: count }, (_, index) => ({
    id: `food-${1700000100000 + index}`,
    name: `Food ${index + 1}`,
    unit: ['g', 'ml', 'piece'][index % 3],
    macroPer: index % 4 === 0 ? 1 : 100,
    protein: (index % 50) + 0.5,
    carbs: index % 80,
    fats: (index % 30) / 10,
    calories: 52.5 + index,
  }));
}

/** The table as the screen's description gives it: one plain row per food and nothing else. */
function plainTable(foods: readonly Food[]): string {
  const headers = ['Name', 'Unit', 'Macro Per', 'Protein', 'Carbs', 'Fats', 'Calories', ''];
  const row = (food: Food) =>
    '<tr>' +
    [food.name, food.unit, formatAmount(food.macroPer), `${formatAmount(food.protein)}g`, `${formatAmount(food.carbs)}g`,
      `${formatAmount(food.fats)}g`, `${numberText(food.calories)} kcal`].map((text) => `<td>${text}</td>`).join('') +
    `<td class="actions-cell"><button class="edit-button" aria-label="Edit ${food.name}">Edit</button>` +
    `<button class="delete-button" aria-label="Delete ${food.name}">Delete</button></td></tr>`;
  return (
    '<div class="food-list"><table class="food-table"><thead><tr>' +
    headers.map((header) => `<th>${header}</th>`).join('') +
    `</tr></thead><tbody>${foods.map(row).join('')}</tbody></table></div>`
  );
}

async function openDatabase(foods: Food[]): Promise<PageDriver> {
  const page = await start({ 'foods.json': { foods } });
  await page.navigate('Food Database');
  await page.waitFor('the food table', "return !!document.querySelector('.food-table tbody tr')");
  return page;
}

/** What the table holds at the moment, and whether its created rows cover all of it in view. */
interface TableLook {
  rowCount: string | null;
  rows: [string | null, string][];
  covered: boolean;
  atEnd: boolean;
}

const look = (page: PageDriver) =>
  page.run<TableLook>(
    `const rows = [...document.querySelectorAll('.food-table tbody tr:not(.row-spacer)')];
     const [first, last] = [rows[0].getBoundingClientRect(), rows.at(-1).getBoundingClientRect()];
     const header = document.querySelector('.app-header').getBoundingClientRect();
     const body = document.querySelector('.food-table tbody').getBoundingClientRect();
     // The part of the table's body in view, between the sticky header and the window's foot.
     const [viewTop, viewBottom] = [Math.max(header.bottom, body.top), Math.min(innerHeight, body.bottom)];
     return { rowCount: document.querySelector('.food-table').getAttribute('aria-rowcount'),
              rows: rows.map((row) => [row.getAttribute('aria-rowindex'), row.cells[0].textContent]),
              covered: first.top <= viewTop + 0.5 && last.bottom >= viewBottom - 0.5,
              atEnd: scrollY + innerHeight >= document.documentElement.scrollHeight - 1 };`,
  );

describe('the food database screen', () => {
  test('shows ten foods in exactly the plain table, row for row', async () => {
    const foods = numberedFoods(10);
    const page = await openDatabase(foods);
    expect(await page.run("return document.querySelector('.food-list').outerHTML")).toBe(plainTable(foods));
  });

  test('at ten thousand foods scrolls to the last food, edits it and deletes it', async () => {
    const foods = numberedFoods(10_000);
    const page = await openDatabase(foods);
    const opened = await look(page);
    expect(opened.rowCount).toBe('10001');
    expect(opened.rows.length).toBeLessThan(60);
    expect(opened.rows[0]).toEqual(['2', 'Food 1']);

    // The keyboard's End scrolls the page to its foot, as a person would get there.
    await page.press('End');
    const atEnd = await poll('the page scrolled to the last food', async () => {
      const now = await look(page);
      return now.atEnd && now.rows.at(-1)?.[1] === 'Food 10000' ? now : undefined;
    });
    expect(atEnd.covered).toBe(true);
    expect(atEnd.rows.at(-1)).toEqual(['10001', 'Food 10000']);
    const firstIndex = Number(atEnd.rows[0][0]);
    expect(atEnd.rows).toEqual(atEnd.rows.map((_, index) => [String(firstIndex + index), `Food ${firstIndex + index - 1}`]));

    const lastRow = '.food-table tbody tr:last-child';
    await page.click(`${lastRow} .edit-button`);
    expect(await page.run("return document.getElementById('name').value")).toBe('Food 10000');
    await page.retype('#name', 'Last Food');
    await page.click('.modal-content button[type="submit"]', 'Save Changes');
    await page.storedToBe('foods.json', 'foods', [...foods.slice(0, -1), { ...foods.at(-1)!, name: 'Last Food' }]);
    expect(await page.run(`return document.querySelector('${lastRow}').cells[0].textContent`)).toBe('Last Food');

    await page.click(`${lastRow} .delete-button`);
    expect(await page.run("return document.querySelector('.modal-body p').textContent")).toBe(
      'Are you sure you want to delete Last Food?',
    );
    await page.click('.delete-confirm-button');
    await page.storedToBe('foods.json', 'foods', foods.slice(0, -1));
    const afterDeletion = await look(page);
    expect(afterDeletion.rowCount).toBe('10000');
    expect(afterDeletion.rows.at(-1)).toEqual(['10000', 'Food 9999']);
    // The keyboard goes on from the "Delete" of the row that took the deleted one's place.
    expect(await page.run(`return document.activeElement === document.querySelector('${lastRow} .delete-button')`)).toBe(true);
  });
});
