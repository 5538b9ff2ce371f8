import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { chickenBreast } from '../../testing/sampleFoods';
import { displayForFile, screenshotPath, startWithData, yesterday } from '../../testing/program/harness';

// A data file that no longer parses (cut short by a full disk, mangled by a sync tool) while
// yesterday's backup of it is whole: the program opens with yesterday's data and says where
// the unreadable file went.

const programs = displayForFile();

test('an unparsable foods.json opens with yesterday\'s backup, and the unreadable file is kept aside', async () => {
  const cutShort = '{\n  "foods": [\n    {\n      "calories": 165,\n      "carbs": 0,\n      "fats": 3.';
  const day = yesterday();
  const started = await startWithData(programs.display, { 'foods.json': cutShort, [`backups/${day}/foods.json`]: { foods: [chickenBreast] } });
  const app = programs.keep(started.app);
  const { page } = started;

  const [told] = await app.program.logged(/told the user: foods\.json could not be read/);
  const kept = told.match(/The unreadable file was kept as (\S+)\.$/)?.[1];
  expect(told).toContain(`so its backup of ${day} was opened instead.`);
  // The bar above the page takes its room from the page: it is there, and the page's pointer
  // coordinates are right again before anything is clicked.
  await page.waitFor('the notice bar above the page', 'return innerHeight < 600');

  await page.navigate('Food Database');
  const rows = await page.waitFor<string[][]>(
    "yesterday's foods in the database screen",
    `const rows = [...document.querySelectorAll('.food-table tbody tr')];
     return rows.length > 0 && rows.map((row) => [...row.cells].map((cell) => cell.textContent));`,
  );
  expect(rows).toEqual([['Chicken Breast', 'g', '100', '31g', '0g', '3.6g', '165 kcal', 'EditDelete']]);
  const path = screenshotPath('recovered-from-backup');
  if (path !== null) programs.display.screenshot(path);

  const keptAside = readdirSync(app.program.dataDirectory).filter((name) => /^foods\.json\.corrupt-\d{8}T\d{6}Z$/.test(name));
  expect(keptAside).toHaveLength(1);
  expect(kept).toBe(join(app.program.dataDirectory, keptAside[0]));
  expect(readFileSync(join(app.program.dataDirectory, keptAside[0]), 'utf8')).toBe(cutShort);
});
