/**
 * The program's export and import options, run as a script runs them: no window, no question,
 * one line on standard output, and an exit status to act on.
 */
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import {
  type Display,
  makeHome,
  programEnvironment,
  programPath,
  repositoryRoot,
  type SessionBus,
  startDisplay,
  startSessionBus,
  startWithData,
  applicationId,
} from '../../testing/program/harness';
import { chickenAtLunchDay, chickenBreast, oats } from '../../testing/sampleFoods';

const targets = { protein: 150, carbs: 200, fats: 70, calories: 2030 };
const history = [
  { date: '2026-11-30', endedAt: '2026-11-30T21:00:00.000Z', targets, meals: chickenAtLunchDay },
  { date: '2026-12-01', endedAt: '2026-12-01T21:00:00.000Z', targets, meals: chickenAtLunchDay },
];
const usedData = {
  'foods.json': JSON.stringify({ foods: [chickenBreast, oats] }),
  'meals.json': JSON.stringify({ meals: chickenAtLunchDay }),
  'targets.json': JSON.stringify({ targets }),
  'history/2026-11.json': JSON.stringify({ days: [history[0]] }),
  'history/2026-12.json': JSON.stringify({ days: [history[1]] }),
};

const homes: string[] = [];
afterEach(() => {
  for (const home of homes.splice(0)) rmSync(home, { recursive: true, force: true });
});

function home(files: Record<string, string> = usedData): string {
  const made = makeHome(files);
  homes.push(made);
  return made;
}

const dataDirectory = (of: string) => join(of, 'data', applicationId);

interface Run {
  status: number | null;
  stdout: string;
  stderr: string;
}

/** Runs the program with `args` on the data of `on`; with no display unless one is given. */
function fuelog(on: string, args: string[], options: { display?: Display; sessionBus?: string } = {}): Run {
  const result = spawnSync(programPath, args, {
    env: programEnvironment({ home: on, display: options.display ?? null, sessionBus: options.sessionBus }),
    encoding: 'utf8',
    timeout: 60_000,
  });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

/** Every data file (not the backups, not the lock) by its path in the data directory, with its bytes. */
function dataFiles(of: string): Record<string, string> {
  const root = dataDirectory(of);
  const files: Record<string, string> = {};
  const walk = (folder: string) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      const name = relative(root, path);
      if (entry.isDirectory()) {
        if (name !== 'backups') walk(path);
      } else if (name !== 'fuelog.lock') {
        files[name] = readFileSync(path, 'utf8');
      }
    }
  };
  if (existsSync(root)) walk(root);
  return files;
}

const withoutExportedAt = (text: string) => text.replace(/"exportedAt": "[^"]*"/, '"exportedAt": ""');

describe('the export options', () => {
  test('--help lists every option, needing no display', () => {
    const run = fuelog(home(), ['--help']);
    expect(run.status).toBe(0);
    for (const option of ['--export-backup FILE', '--export-days-csv FILE', '--export-entries-csv FILE', '--import-backup FILE', '--import-foods-csv FILE']) {
      expect(run.stdout).toContain(option);
    }
  });

  test('each writes its file and says so in one line, with no display and no window', () => {
    const on = home();
    const backup = fuelog(on, ['--export-backup', join(on, 'backup.json')]);
    expect(backup).toEqual({ status: 0, stdout: `Exported a backup of 2 foods and 2 past days to ${join(on, 'backup.json')}\n`, stderr: '' });
    const written = JSON.parse(readFileSync(join(on, 'backup.json'), 'utf8'));
    expect(written).toMatchObject({ format: 'fuelog-backup', version: 1, foods: [chickenBreast, oats], history, targets });

    const days = fuelog(on, [`--export-days-csv=${join(on, 'days.csv')}`]);
    expect(days).toEqual({ status: 0, stdout: `Exported 3 days to ${join(on, 'days.csv')}\n`, stderr: '' });
    expect(readFileSync(join(on, 'days.csv'), 'utf8')).toMatch(
      /^date,calories_kcal,protein_g,carbs_g,fats_g,target_calories_kcal,target_protein_g,target_carbs_g,target_fats_g,entries\r\n2026-11-30,248,46\.5,0,5\.4,2030,150,200,70,1\r\n2026-12-01,248,46\.5,0,5\.4,2030,150,200,70,1\r\n\d{4}-\d\d-\d\d,248,46\.5,0,5\.4,2030,150,200,70,1\r\n$/,
    );

    const entries = fuelog(on, ['--export-entries-csv', join(on, 'entries.csv')]);
    expect(entries).toEqual({ status: 0, stdout: `Exported 3 entries of 3 days to ${join(on, 'entries.csv')}\n`, stderr: '' });
    expect(readFileSync(join(on, 'entries.csv'), 'utf8').split('\r\n')[1]).toBe('2026-11-30,Lunch,Chicken Breast,150,g,248,46.5,0,5.4,,');
  });
});

describe('the import options', () => {
  test('export, empty data directory, import, export: the same file but for exportedAt', () => {
    const first = home();
    expect(fuelog(first, ['--export-backup', join(first, 'backup.json')]).status).toBe(0);
    const second = home({});
    const imported = fuelog(second, ['--import-backup', join(first, 'backup.json')]);
    expect(imported.status).toBe(0);
    expect(imported.stdout).toMatch(/^Imported 2 foods, 2 past days and 1 entry of today from .*; the data as they were are in .*\/backups\/import-\d{8}T\d{6}Z\n$/);
    expect(fuelog(second, ['--export-backup', join(second, 'backup.json')]).status).toBe(0);
    expect(withoutExportedAt(readFileSync(join(second, 'backup.json'), 'utf8'))).toBe(
      withoutExportedAt(readFileSync(join(first, 'backup.json'), 'utf8')),
    );
  });

  test('importing the backup just exported changes no byte of any data file', () => {
    const on = home();
    // As the program leaves them: written once by the store.
    expect(fuelog(on, ['--export-backup', join(on, 'backup.json')]).status).toBe(0);
    expect(fuelog(on, ['--import-backup', join(on, 'backup.json')]).status).toBe(0);
    const before = dataFiles(on);
    const modified = Object.keys(before).map((name) => statSync(join(dataDirectory(on), name)).mtimeMs);
    expect(fuelog(on, ['--export-backup', join(on, 'again.json')]).status).toBe(0);
    expect(fuelog(on, ['--import-backup', join(on, 'again.json')]).status).toBe(0);
    expect(dataFiles(on)).toEqual(before);
    expect(Object.keys(before).map((name) => statSync(join(dataDirectory(on), name)).mtimeMs)).toEqual(modified);
  });

  test('--import-foods-csv adds the foods of the example file', () => {
    const on = home();
    const run = fuelog(on, ['--import-foods-csv', join(repositoryRoot, 'docs/foods-example.csv')]);
    expect(run).toEqual({ status: 0, stdout: `Added 6 foods from ${join(repositoryRoot, 'docs/foods-example.csv')}\n`, stderr: '' });
    const foods = JSON.parse(dataFiles(on)['foods.json']).foods;
    expect(foods.map((food: { name: string }) => food.name)).toEqual([
      'Chicken Breast', 'Oats', 'Chicken breast', 'Oats, rolled', 'Whole milk', 'Egg', 'Olive oil', 'Greek yogurt',
    ]);
  });

  test('a faulty file is refused with what is wrong and where, and changes nothing', () => {
    const on = home();
    const before = dataFiles(on);
    writeFileSync(join(on, 'list.json'), '[1, 2]');
    writeFileSync(join(on, 'open.csv'), 'name,unit,per,protein_g,carbs_g,fats_g,calories_kcal\r\n"Rice,g,100,2.7,28,0.3,130\r\n');
    const notABackup = fuelog(on, ['--import-backup', join(on, 'list.json')]);
    expect(notABackup.status).toBe(1);
    expect(notABackup.stderr).toBe(
      `fuelog: ${join(on, 'list.json')} cannot be imported:\nthis is not a Fuelog backup: it cannot be read as a JSON object (the text is not a JSON object at line 1, column 1, byte 0)\n`,
    );
    const openQuote = fuelog(on, ['--import-foods-csv', join(on, 'open.csv')]);
    expect(openQuote.status).toBe(1);
    expect(openQuote.stderr).toBe(`fuelog: no food was added from ${join(on, 'open.csv')}:\nline 2: a quoted field is not closed\n`);
    expect(dataFiles(on)).toEqual(before);
    expect(existsSync(join(dataDirectory(on), 'backups'))).toBe(false);
  });

  test('a command line it cannot read ends with status 64 and says why', () => {
    const on = home();
    expect(fuelog(on, ['--export'])).toMatchObject({ status: 64, stderr: 'fuelog: unknown option --export; see --help\n' });
    expect(fuelog(on, ['--import-backup'])).toMatchObject({ status: 64, stderr: 'fuelog: --import-backup needs a FILE\n' });
  });
});

describe('while Fuelog runs on the same data', () => {
  let display: Display;
  let bus: SessionBus;
  beforeAll(async () => {
    display = await startDisplay();
    bus = await startSessionBus();
  });
  afterAll(() => {
    bus?.stop();
    display?.stop();
  });

  test('an import is refused with status 75 and changes nothing; an export reads what is saved; neither reaches the window', async () => {
    const { app, page } = await startWithData(display, {}, { sessionBus: bus.address });
    try {
      await page.storedToBe('targets.json', 'targets', { protein: 96, carbs: 240, fats: 64, calories: 1918 });
      const on = app.home;
      writeFileSync(join(on, 'foods.csv'), 'name,unit,per,protein_g,carbs_g,fats_g,calories_kcal\r\nRice,g,100,2.7,28,0.3,130\r\n');
      const exported = fuelog(on, ['--export-backup', join(on, 'backup.json')], { display, sessionBus: bus.address });
      expect(exported.status).toBe(0);
      expect(JSON.parse(readFileSync(join(on, 'backup.json'), 'utf8')).targets).toEqual({ protein: 96, carbs: 240, fats: 64, calories: 1918 });

      const before = dataFiles(on);
      for (const args of [['--import-backup', join(on, 'backup.json')], ['--import-foods-csv', join(on, 'foods.csv')]]) {
        const refused = fuelog(on, args, { display, sessionBus: bus.address });
        expect(refused.status).toBe(75);
        expect(refused.stdout).toBe('');
        expect(refused.stderr).toMatch(/^fuelog: another Fuelog process is already using .*; close Fuelog and try again \(nothing was imported\)\n$/);
      }
      expect(dataFiles(on)).toEqual(before);
      // The running program was not asked to do anything: one window, and nothing it logged.
      expect(app.program.running).toBe(true);
      expect(display.windows('Fuelog').filter((window) => display.viewable(window))).toHaveLength(1);
      expect(app.program.logLines(/chose|told the user/)).toEqual([]);
    } finally {
      await app.dispose();
    }
  });
});
