import { chmodSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { chickenBreast, oats } from '../../testing/sampleFoods';
import {
  applicationId,
  displayForFile,
  makeHome,
  PageDriver,
  poll,
  screenshotPath,
  screenshotPixels,
  startProgram,
  yesterday,
  type Picture,
  type RunningProgram,
} from '../../testing/program/harness';

// Faults of the data files as a person meets them on their own machine, where permission bits
// are enforced: run as root, the tests start the program as an unprivileged user.

const programs = displayForFile();

async function startUnprivileged(home: string): Promise<{ app: RunningProgram; page: PageDriver }> {
  const app = programs.keep(await startProgram({ display: programs.display, home, unprivileged: true }));
  const page = new PageDriver(app, programs.display);
  await page.loaded();
  return { app, page };
}

function foodNames(page: PageDriver): Promise<string[]> {
  return page.run("return [...document.querySelectorAll('.food-table tbody tr td:first-child')].map((cell) => cell.textContent)");
}

async function addFood(page: PageDriver, name: string, protein: string): Promise<void> {
  await page.navigate('Food Database');
  const before = (await foodNames(page)).length;
  await page.click('.add-food-button');
  await page.type('#name', name);
  await page.type('#macroPer', '100');
  await page.type('#protein', protein);
  await page.click('.modal-content button[type="submit"]', 'Add Food');
  await page.waitFor(`the row of ${name}`, `return document.querySelectorAll('.food-table tbody tr').length === ${before + 1}`);
}

async function setProteinGoal(page: PageDriver, grams: string): Promise<void> {
  await page.navigate('Goals');
  await page.click('.edit-goals-button');
  await page.retype('#protein', grams);
  await page.click('.goals-form button', 'Save Goals');
}

/** The permission bits of a file. */
function bits(path: string): number {
  return statSync(path).mode & 0o7777;
}

test('an unreadable foods.json keeps its bytes under a second name, the message says so, and a second start loses nothing', async () => {
  const day = yesterday();
  const unreadable = JSON.stringify({ foods: [oats] });
  const home = makeHome({ 'foods.json': unreadable, [`backups/${day}/foods.json`]: JSON.stringify({ foods: [chickenBreast] }) });
  const data = join(home, 'data', applicationId);
  // Writable but not readable: the rename of a save would replace it regardless.
  chmodSync(join(data, 'foods.json'), 0o200);
  const first = await startUnprivileged(home);

  const [told] = await first.app.program.logged(/told the user: foods\.json could not be read/);
  expect(told).toContain(`so its backup of ${day} was opened instead.`);
  const kept = told.match(/The unreadable file was kept as (\S+)\.$/)?.[1];
  expect(kept).toBe(join(data, readdirSync(data).find((name) => /^foods\.json\.corrupt-\d{8}T\d{6}Z$/.test(name)) ?? ''));
  expect(readFileSync(kept!, 'utf8')).toBe(unreadable);
  expect(bits(kept!)).toBe(0o200);

  // The start-up save replaces the file with one of the usual bits, those of a new file.
  await first.page.storedToBe('foods.json', 'foods', [chickenBreast]);
  expect(bits(join(data, 'foods.json'))).toBe(bits(join(data, 'targets.json')));
  await addFood(first.page, 'Barley', '12');
  expect((await first.app.stop('SIGTERM')).code).toBe(0);

  const second = await startUnprivileged(home);
  await second.page.navigate('Food Database');
  expect(await foodNames(second.page)).toEqual(['Chicken Breast', 'Barley']);
  expect(second.app.program.logLines(/told the user/)).toEqual([]);
  expect(readFileSync(kept!, 'utf8')).toBe(unreadable);
  expect(readdirSync(data).filter((name) => name.includes('.corrupt-'))).toHaveLength(1);
});

test('a save that fails is told in the bar until that file saves again, and nothing typed meanwhile is lost', async () => {
  const files = ['foods.json', 'meals.json', 'targets.json'];
  const home = makeHome({
    'foods.json': JSON.stringify({ foods: [chickenBreast] }),
    'meals.json': JSON.stringify({ meals: ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name) => ({ foods: [], name })) }),
    'targets.json': JSON.stringify({ targets: { protein: 150, carbs: 200, fats: 70, calories: 2030 } }),
  });
  const data = join(home, 'data', applicationId);
  const written = (name: string) => statSync(join(data, name)).ino;
  const before = new Map(files.map((name) => [name, written(name)]));
  const { app, page } = await startUnprivileged(home);
  // The start saves each file once when loading ends, and a save puts a new file in place: a
  // folder made read-only before those saves would leave them failed, and their lines in the
  // bar, to the end. A missing file would be written twice, so all three are there.
  for (const name of files) {
    await poll(`the start to save ${name}`, () => written(name) !== before.get(name), { timeoutMs: 10_000 });
  }
  // The bar takes its room from the page: the page is shorter while it shows.
  const fullHeight = (await page.run('return innerHeight')) as number;
  const barShown = () => page.waitFor('the notice bar above the page', `return innerHeight < ${fullHeight}`);
  const saving = (name: string) => `saving ${join(data, name)}`;

  // The folder turns read-only under the running program.
  chmodSync(data, 0o555);
  try {
    await setProteinGoal(page, '123');
    const [told] = await app.program.logged(/told the user: Fuelog could not save \S+\/targets\.json/);
    expect(told).toContain(
      `told the user: Fuelog could not save ${join(data, 'targets.json')}: Permission denied (os error 13). ` +
        'Your changes stay in memory, and Fuelog tries to save them again with your next change and when it quits.',
    );
    await barShown();
    await addFood(page, 'Barley', '12');
    await app.program.logged(/told the user: Fuelog could not save \S+\/foods\.json: Permission denied/);
  } finally {
    chmodSync(data, 0o755);
  }

  // Both failures are in the bar, in its colours for a failure, each with its "Retry".
  const shot = screenshotPath('notice-bar-failures');
  if (shot) programs.display.windowScreenshot('Fuelog', shot);
  const bar = await poll('two failed saves in the bar', () => {
    const rows = failureRows(screenshotPixels(programs.display.windowScreenshot('Fuelog')));
    return rows.length === 2 ? rows : undefined;
  });

  // The next change of a file saves all that it holds, and takes that file's line away.
  await setProteinGoal(page, '124');
  await app.program.logged(new RegExp(`no longer telling the user of ${saving('targets.json')}$`));
  await barShown();
  // "Retry" saves the other again without a change, and its line goes too.
  const retry = await poll('the one failure left in the bar', () => {
    const rows = failureRows(screenshotPixels(programs.display.windowScreenshot('Fuelog')));
    return rows.length === 1 ? rows[0] : undefined;
  });
  expect(retry.y).toBe(bar[0].y);
  programs.display.xdotool(['mousemove', '--window', programs.display.window('Fuelog').id, String(retry.x), String(retry.y), 'click', '1']);
  await app.program.logged(new RegExp(`no longer telling the user of ${saving('foods.json')}$`));
  await page.waitFor('the page to take the whole window again', `return innerHeight === ${fullHeight}`);
  expect((page.stored('foods.json', 'foods') as { name: string }[]).map((food) => food.name)).toEqual(['Chicken Breast', 'Barley']);
  expect(page.stored('targets.json', 'targets')).toMatchObject({ protein: 124 });
});

/**
 * The rows of the notice bar drawn in a failure's colours, top down, each found by its "Retry":
 * a stretch of another colour at the right end of the pale red band. Answers where each is.
 */
function failureRows(picture: Picture): { x: number; y: number }[] {
  const failure = 0xfbe3e1;
  const isFailure = (x: number, y: number) => {
    const pixel = picture.pixels[y * picture.width + x];
    return [16, 8, 0].every((shift) => Math.abs(((pixel >> shift) & 0xff) - ((failure >> shift) & 0xff)) <= 2);
  };
  // The row's padding, at both ends, is in the band's colour whatever its text and its button.
  const inBand = (y: number) => isFailure(2, y) && isFailure(picture.width - 3, y);
  // The right end of a row: a button there breaks the band's colour.
  const buttonAt = (y: number) => {
    for (let x = picture.width - 100; x < picture.width - 14; x += 1) if (!isFailure(x, y)) return true;
    return false;
  };
  const buttons: { top: number; bottom: number }[] = [];
  for (let y = 0; y < picture.height; y += 1) {
    if (!inBand(y) || !buttonAt(y)) continue;
    const last = buttons.at(-1);
    if (last !== undefined && last.bottom === y - 1) last.bottom = y;
    else buttons.push({ top: y, bottom: y });
  }
  return buttons.map(({ top, bottom }) => {
    const y = Math.round((top + bottom) / 2);
    let x = picture.width - 1;
    while (x > 0 && isFailure(x, y)) x -= 1;
    const right = x;
    while (x > 0 && !isFailure(x, y)) x -= 1;
    return { x: Math.round((x + right) / 2), y };
  });
}
