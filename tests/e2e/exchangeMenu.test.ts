/**
 * The File menu's export and import items in the real program: each is chosen as a person
 * chooses it (its action, through the session bus), and the real file dialog is answered with
 * real key presses.
 */
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import {
  chooseMenuItem,
  type Display,
  makeHome,
  PageDriver,
  poll,
  repositoryRoot,
  type SessionBus,
  screenshotPath,
  startDisplay,
  startProgram,
  startSessionBus,
  startWithData,
  type WindowInfo,
} from '../../testing/program/harness';
import { chickenAtLunchDay, chickenBreast, oats } from '../../testing/sampleFoods';

let display: Display;
let bus: SessionBus;
let running: PageDriver | undefined;

beforeAll(async () => {
  display = await startDisplay();
  bus = await startSessionBus();
});
afterEach(async () => {
  await running?.app.dispose();
  running = undefined;
});
afterAll(() => {
  bus?.stop();
  display?.stop();
});

const targets = { protein: 150, carbs: 200, fats: 70, calories: 2030 };
const november = {
  days: [
    { date: '2026-11-30', endedAt: '2026-11-30T21:00:00.000Z', targets, meals: chickenAtLunchDay },
    { date: '2026-11-29', endedAt: '2026-11-29T21:00:00.000Z', targets, meals: chickenAtLunchDay },
  ],
};
/**
 * A store file's text as the store writes it (keys sorted, two spaces a level; the values here
 * hold no whole number as a fraction), so that the page's saves at start change no byte of it.
 */
function storeFile(value: unknown): string {
  const sorted = (item: unknown): unknown =>
    Array.isArray(item)
      ? item.map(sorted)
      : item !== null && typeof item === 'object'
        ? Object.fromEntries(Object.keys(item).sort().map((key) => [key, sorted((item as Record<string, unknown>)[key])]))
        : item;
  return JSON.stringify(sorted(value), null, 2);
}

const usedData = {
  'foods.json': storeFile({ foods: [chickenBreast, oats] }),
  'meals.json': storeFile({ meals: chickenAtLunchDay }),
  'targets.json': storeFile({ targets }),
  'history/2026-11.json': storeFile(november),
};

/** One program on the bus at a time: a second start on it would hand over to the first. */
async function start(files: Record<string, Record<string, unknown> | string> = usedData): Promise<PageDriver> {
  const { page } = await startWithData(display, files, { sessionBus: bus.address });
  running = page;
  return page;
}

/**
 * Started on `usedData` with XDG_DATA_HOME spelt with a slash at its end, as some shells' setups
 * leave it: the program then names its data directory with a double slash, and what it replaces
 * must still be found among the stores it has open.
 */
async function startOnSlashEndedDataHome(): Promise<PageDriver> {
  const home = makeHome(usedData);
  const app = await startProgram({ display, home, sessionBus: bus.address, environment: { XDG_DATA_HOME: `${join(home, 'data')}/` } });
  const page = new PageDriver(app, display);
  running = page;
  await page.loaded();
  return page;
}

/** Started on `usedData` in a German locale, whose decimal mark is a comma (GTK takes it from LANG). */
async function startInGerman(): Promise<PageDriver> {
  const app = await startProgram({
    display,
    home: makeHome(usedData),
    sessionBus: bus.address,
    environment: { LANG: 'de_DE.UTF-8', LC_ALL: '', LC_NUMERIC: '' },
  });
  const page = new PageDriver(app, display);
  running = page;
  await page.loaded();
  return page;
}

function localDate(now = new Date()): string {
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
}

/** The window titled `title` that is not one of `besides`, once it is shown. */
async function shownWindow(title: string, besides: WindowInfo[] = []): Promise<WindowInfo> {
  return poll(`a window titled "${title}"`, () =>
    display.windows(title).find((window) => !besides.some((other) => other.id === window.id) && display.viewable(window)),
  );
}

function isShown(window: WindowInfo): boolean {
  try {
    return display.viewable(window);
  } catch {
    return false;
  }
}

/** Chooses the item, and answers its file dialog with `path` (or its own proposal when none). */
async function chooseFile(title: string, action: string, path?: string): Promise<WindowInfo> {
  chooseMenuItem(bus, action);
  const dialog = await shownWindow(title);
  const shot = screenshotPath(`file-dialog-${action}`);
  if (shot) display.windowScreenshot(title, shot);
  if (path !== undefined) {
    // A save dialog's name field has the focus with the proposal in it; an open dialog takes a
    // typed "/" as the start of a location.
    if (action.startsWith('export')) display.pressKeysOn(dialog, 'ctrl+a');
    display.focus(dialog);
    display.xdotool(['type', '--delay', '20', path]);
    // The location entry of GTK's own chooser (as GTK 4.18 shows it where no desktop portal
    // answers) completes a folder's name inline while it is typed; a completion that lands
    // between two keys stays after the cursor, so whatever follows the typed path goes.
    display.pressKeysOn(dialog, 'shift+End', 'Delete');
  }
  display.pressKeysOn(dialog, 'Return');
  await poll(`the file dialog "${title}" to close`, () => !isShown(dialog));
  return dialog;
}

function dataFile(page: PageDriver, name: string): string | null {
  return page.app.readDataFile(name)?.toString() ?? null;
}

function dataFiles(page: PageDriver): Record<string, string | null> {
  return Object.fromEntries(
    ['foods.json', 'meals.json', 'targets.json', 'history/2026-11.json', 'history/2026-12.json'].map((name) => [
      name,
      dataFile(page, name),
    ]),
  );
}

describe('the File menu exports', () => {
  test('Export Backup… proposes a dated name in the home folder and writes everything the window holds', async () => {
    const page = await start();
    await chooseFile('Export Backup', 'export-backup');
    const path = join(page.app.home, `fuelog-backup-${localDate()}.json`);
    const backup = await poll('the backup file', () => (existsSync(path) ? JSON.parse(readFileSync(path, 'utf8')) : undefined));
    expect(backup).toMatchObject({ format: 'fuelog-backup', version: 1, targets, meals: chickenAtLunchDay });
    expect(backup.foods).toEqual([chickenBreast, oats]);
    expect(backup.history).toEqual(november.days);
    expect(backup.exportedAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    await page.app.program.logged(/told the user: Exported a backup of 2 foods and 2 past days to /);
    // Told in the page's status area, where the person is looking.
    await page.waitFor('the line in the status area', "return document.querySelector('.status-area')?.textContent.startsWith('Exported a backup of 2 foods and 2 past days to ')");
  });

  test('Export Days as CSV… and Export Entries as CSV… write the file named in the dialog', async () => {
    const page = await start();
    const folder = join(page.app.home, 'exports');
    mkdirSync(folder);
    await chooseFile('Export Days as CSV', 'export-days-csv', join(folder, 'days.csv'));
    const days = await poll('the days file', () => (existsSync(join(folder, 'days.csv')) ? readFileSync(join(folder, 'days.csv'), 'utf8') : undefined));
    // Today's Lunch was added at 1700000000500 ms: the last day, dated by the local calendar as
    // Reset Day dates it.
    const todayDate = localDate(new Date(1700000000500));
    expect(days).toBe(
      'date,calories_kcal,protein_g,carbs_g,fats_g,target_calories_kcal,target_protein_g,target_carbs_g,target_fats_g,entries\r\n' +
        '2026-11-29,248,46.5,0,5.4,2030,150,200,70,1\r\n' +
        '2026-11-30,248,46.5,0,5.4,2030,150,200,70,1\r\n' +
        `${todayDate},248,46.5,0,5.4,2030,150,200,70,1\r\n`,
    );

    await chooseFile('Export Entries as CSV', 'export-entries-csv', join(folder, 'entries.csv'));
    const entries = await poll('the entries file', () =>
      existsSync(join(folder, 'entries.csv')) ? readFileSync(join(folder, 'entries.csv'), 'utf8') : undefined,
    );
    expect(entries.split('\r\n')).toEqual([
      'date,meal,food,quantity,unit,calories_kcal,protein_g,carbs_g,fats_g,portion,portion_count',
      '2026-11-29,Lunch,Chicken Breast,150,g,248,46.5,0,5.4,,',
      '2026-11-30,Lunch,Chicken Breast,150,g,248,46.5,0,5.4,,',
      `${todayDate},Lunch,Chicken Breast,150,g,248,46.5,0,5.4,,`,
      '',
    ]);
    await page.app.program.logged(/told the user: Exported 3 entries of 3 days to /);
  });
});

const apple = { id: 'food-1790000000000', name: 'Imported Apple', unit: 'piece', macroPer: 1, protein: 0.3, carbs: 25, fats: 0.2, calories: 95 };
const importedBackup = {
  exportedAt: '2026-12-16T08:30:00.000Z',
  foods: [apple],
  format: 'fuelog-backup',
  history: [
    {
      date: '2026-12-01',
      endedAt: '2026-12-01T21:00:00.000Z',
      targets,
      meals: [{ name: 'Snacks', foods: [{ id: `${apple.id}-1796169600000`, name: 'Imported Apple', quantity: 2, unit: 'piece', protein: 0.6, carbs: 50, fats: 0.4, calories: 190 }] }],
    },
  ],
  meals: [
    { name: 'Breakfast', foods: [{ id: `${apple.id}-1797422400000`, name: 'Imported Apple', quantity: 1, unit: 'piece', protein: 0.3, carbs: 25, fats: 0.2, calories: 95 }] },
    { name: 'Lunch', foods: [] },
    { name: 'Dinner', foods: [] },
    { name: 'Snacks', foods: [] },
  ],
  targets: { protein: 80, carbs: 180, fats: 50, calories: 1500 },
  version: 1,
};

function importFolders(page: PageDriver): string[] {
  const backups = join(page.app.program.dataDirectory, 'backups');
  return existsSync(backups) ? readdirSync(backups).filter((name) => name.startsWith('import-')) : [];
}

/** Marks the page that is loaded now, so that a later look can tell whether it was loaded again. */
async function markPage(page: PageDriver): Promise<void> {
  await page.run('window.__beforeImport = true');
}

async function reloaded(page: PageDriver): Promise<void> {
  await page.waitFor('the page to be loaded again', 'return !window.__beforeImport');
  await page.loaded();
}

describe('the File menu imports', () => {
  test('Import Backup… asks first: Cancel changes nothing, Replace replaces the data, the window shows them at once and the exit keeps them', async () => {
    const page = await startOnSlashEndedDataHome();
    const path = join(page.app.home, 'imported backup.json');
    writeFileSync(path, JSON.stringify(importedBackup));
    const before = dataFiles(page);

    const chooser = await chooseFile('Import Backup', 'import-backup', path);
    let question = await shownWindow('Import Backup', [chooser]);
    // The backup's time as the local date and time (the test and the program share the zone),
    // and what the import would replace.
    const exported = new Date(importedBackup.exportedAt);
    const weekday = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'][exported.getDay()];
    const month = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'][exported.getMonth()];
    const clock = `${String(exported.getHours()).padStart(2, '0')}:${String(exported.getMinutes()).padStart(2, '0')}`;
    await page.app.program.logged(
      new RegExp(
        `asked the user: imported backup.json holds 1 food, 1 past day and 1 entry of today, exported ${weekday} ${exported.getDate()} ${month} ${exported.getFullYear()} at ${clock}\\.  You have 2 foods, 2 past days and 1 entry of today now\\. Your foods`,
      ),
    );
    const shot = screenshotPath('import-backup-question');
    if (shot) display.windowScreenshot('Import Backup', shot);
    display.pressKeysOn(question, 'Escape');
    await poll('the question to close', () => !isShown(question));
    expect(dataFiles(page)).toEqual(before);
    expect(importFolders(page)).toEqual([]);

    await markPage(page);
    const again = await chooseFile('Import Backup', 'import-backup', path);
    question = await shownWindow('Import Backup', [again]);
    display.pressKeysOn(question, 'alt+r');
    await reloaded(page);
    // The page loaded again shows what was done in its status area, once it is there.
    await page.waitFor('the line in the status area', "return document.querySelector('.status-area')?.textContent.startsWith('Imported 1 food, 1 past day and 1 entry of today from ')");
    const importedShot = screenshotPath('status-area-import');
    if (importedShot) await page.app.session.screenshot(importedShot);

    // Home shows today's imported entry and the imported goals, without a restart.
    await page.waitFor('the imported entry on the home screen', "return document.body.textContent.includes('Imported Apple')");
    await page.navigate('Food Database');
    await page.waitFor(
      'the imported food list',
      "return [...document.querySelectorAll('.food-table tbody tr')].map((row) => row.cells[0].textContent).join() === 'Imported Apple'",
    );
    await page.storedToBe('foods.json', 'foods', [apple]);
    await page.storedToBe('targets.json', 'targets', importedBackup.targets);
    expect(JSON.parse(dataFile(page, 'history/2026-12.json') ?? 'null')).toEqual({ days: importedBackup.history });
    expect(dataFile(page, 'history/2026-11.json')).toBeNull();

    // The data as they were are kept whole in an import folder.
    const folders = importFolders(page);
    expect(folders).toHaveLength(1);
    const kept = join(page.app.program.dataDirectory, 'backups', folders[0]);
    expect(readFileSync(join(kept, 'foods.json'), 'utf8')).toBe(before['foods.json']);
    expect(readFileSync(join(kept, 'history/2026-11.json'), 'utf8')).toBe(before['history/2026-11.json']);
    await page.app.program.logged(/told the user: Imported 1 food, 1 past day and 1 entry of today from /);

    // The exit saves every store the program has open; none may still hold the data as they were.
    const imported = dataFiles(page);
    expect((await page.app.stop('SIGTERM')).code).toBe(0);
    expect(dataFiles(page)).toEqual(imported);
    expect(JSON.parse(imported['foods.json'] ?? 'null')).toEqual({ foods: [apple] });
  });

  test('Import Backup… that fails once it is decided says so, loads no mix and quits; the next start completes it', async () => {
    const page = await start();
    // A folder where the imported month file goes: renaming the new file over it fails after the
    // import's journal has decided it, with foods.json already replaced.
    const month = join(page.app.program.dataDirectory, 'history/2026-12.json');
    mkdirSync(month);
    const path = join(page.app.home, 'imported backup.json');
    writeFileSync(path, JSON.stringify(importedBackup));
    await markPage(page);
    const chooser = await chooseFile('Import Backup', 'import-backup', path);
    const question = await shownWindow('Import Backup', [chooser]);
    display.pressKeysOn(question, 'alt+r');
    const message = await shownWindow('Import Backup', [chooser, question]);
    await page.app.program.logged(/The backup is imported only in part: .* Fuelog quits now; start it again to complete the import\./);
    // The page still shows what it read, and saves nothing over the files part-way.
    expect(await page.run('return window.__beforeImport === true')).toBe(true);
    display.pressKeysOn(message, 'Return');
    expect((await page.app.program.waitForExit()).code).toBe(0);
    expect(JSON.parse(dataFile(page, 'foods.json') ?? 'null')).toEqual({ foods: [apple] });
    expect(dataFile(page, 'meals.json')).toBe(usedData['meals.json']);

    // Once the folder is gone, the next start completes the import before it reads anything.
    rmSync(month, { recursive: true });
    const home = makeHome();
    cpSync(page.app.home, home, { recursive: true });
    await page.app.dispose();
    running = undefined;
    const app = await startProgram({ display, home, sessionBus: bus.address });
    const again = new PageDriver(app, display);
    running = again;
    await again.loaded();
    await again.waitFor('the imported entry on the home screen', "return document.body.textContent.includes('Imported Apple')");
    expect(JSON.parse(dataFile(again, 'history/2026-12.json') ?? 'null')).toEqual({ days: importedBackup.history });
    expect(dataFile(again, 'import-journal.json')).toBeNull();
  });

  test('Import Backup… of a file with a fault says what and where, and changes nothing', async () => {
    const page = await start();
    const faulty = structuredClone(importedBackup);
    (faulty.history[0].meals[0].foods[0] as Record<string, unknown>).calories = '190';
    const path = join(page.app.home, 'faulty.json');
    writeFileSync(path, JSON.stringify(faulty));
    const before = dataFiles(page);

    const chooser = await chooseFile('Import Backup', 'import-backup', path);
    const message = await shownWindow('Import Backup', [chooser]);
    await page.app.program.logged(/history, record 1, Snacks, entry 1: calories is not a number but a text/);
    display.pressKeysOn(message, 'Return');
    await poll('the message to close', () => !isShown(message));
    expect(dataFiles(page)).toEqual(before);
    expect(importFolders(page)).toEqual([]);
  });

  test('Import Foods from CSV… adds the foods, shown at once; a file with a fault adds none and lists its faults', async () => {
    const page = await start();
    const faulty = join(page.app.home, 'faulty.csv');
    writeFileSync(faulty, 'name,unit,per,protein_g,carbs_g,fats_g,calories_kcal\r\nRice,g,100,2.7,28,0.3,130\r\nSteak,kg,1,26,0,15,250\r\n');
    const before = dataFiles(page);
    const chooser = await chooseFile('Import Foods from CSV', 'import-foods-csv', faulty);
    const message = await shownWindow('Import Foods from CSV', [chooser]);
    await page.app.program.logged(/line 3: unit "kg" is not one of g, ml, serving, piece, tbsp/);
    display.pressKeysOn(message, 'Return');
    await poll('the message to close', () => !isShown(message));
    expect(dataFiles(page)).toEqual(before);

    await page.navigate('Food Database');
    await markPage(page);
    await chooseFile('Import Foods from CSV', 'import-foods-csv', join(repositoryRoot, 'docs/foods-example.csv'));
    await reloaded(page);
    const names = await page.waitFor<string[]>(
      'the database to show the added foods',
      `const names = [...document.querySelectorAll('.food-table tbody tr')].map((row) => row.cells[0].textContent);
       return names.length === 8 ? names : null;`,
    );
    expect(names).toEqual(expect.arrayContaining(['Chicken Breast', 'Oats', 'Chicken breast', 'Oats, rolled', 'Greek yogurt']));
    // The page loaded again still shows the database, and its link is the marked one.
    expect(await page.run("return [...document.querySelectorAll('.nav-link.active')].map((link) => link.textContent)")).toEqual([
      'Food Database',
    ]);
    const foods = JSON.parse(dataFile(page, 'foods.json') ?? 'null').foods as Array<Record<string, unknown>>;
    expect(foods.slice(0, 2)).toEqual([chickenBreast, oats]);
    expect(new Set(foods.map((food) => food.id)).size).toBe(8);
    await page.app.program.logged(/told the user: Added 6 foods from /);
  });

  test('Import Foods from CSV… reads decimal points as points in a decimal-comma locale', async () => {
    const page = await startInGerman();
    const csv = join(page.app.home, 'rice.csv');
    writeFileSync(csv, 'name,unit,per,protein_g,carbs_g,fats_g,calories_kcal\r\nRice,g,100,2.7,28,0.125,\r\n');
    await markPage(page);
    await chooseFile('Import Foods from CSV', 'import-foods-csv', csv);
    await reloaded(page);
    await page.app.program.logged(/told the user: Added 1 food from /);
    const foods = JSON.parse(dataFile(page, 'foods.json') ?? 'null').foods as Array<Record<string, unknown>>;
    // 0.125 to two decimals is 0.13; the calories are estimated from the amounts as typed: 2.7×4 + 28×4
    // + 0.125×9, whose double lies just below 123.925.
    expect(foods.find((food) => food.name === 'Rice')).toMatchObject({ macroPer: 100, protein: 2.7, carbs: 28, fats: 0.13, calories: 123.92 });
  });
});
