import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { startProgram, type RunningProgram, type StartOptions } from './runningProgram';
import { PageDriver } from './pageDriver';
import { makeHome } from './programProcess';
import { startDisplay, type Display } from './xDisplay';

/**
 * Files to place in the data directory before the start, by path inside it: a store file's JSON
 * content, or text to write as it stands (a file that does not parse).
 */
export type DataFiles = Record<string, Record<string, unknown> | string>;

/** A new home whose data directory holds `files`, each value written as JSON unless it is a text. */
export function homeWithData(files: DataFiles): string {
  return makeHome(
    Object.fromEntries(Object.entries(files).map(([name, value]) => [name, typeof value === 'string' ? value : JSON.stringify(value)])),
  );
}

/**
 * Starts the program on a fresh home whose data directory holds `files`, and waits until the
 * page has ended its start-up load. The home is removed by the program's `dispose`. A session
 * bus given in `options` lets the test choose menu items (chooseMenuItem).
 */
export async function startWithData(
  display: Display,
  files: DataFiles = {},
  options: Pick<StartOptions, 'sessionBus'> = {},
): Promise<{ app: RunningProgram; page: PageDriver }> {
  const app = await startProgram({ display, home: homeWithData(files), ...options });
  const page = new PageDriver(app, display);
  await page.loaded();
  return { app, page };
}

/**
 * One display for the test file, and every program a test starts on it disposed of after that
 * test (`programs.keep(app)` hands one over). The display is there once the file's beforeAll
 * has run.
 */
export function displayForFile(): { readonly display: Display; keep(app: RunningProgram): RunningProgram } {
  let display: Display | undefined;
  const running: RunningProgram[] = [];
  beforeAll(async () => {
    display = await startDisplay();
  });
  afterEach(async () => {
    for (const app of running.splice(0)) await app.dispose();
  });
  afterAll(() => display?.stop());
  return {
    get display() {
      if (display === undefined) throw new Error('the display starts in beforeAll; start programs inside tests');
      return display;
    },
    keep(app) {
      running.push(app);
      return app;
    },
  };
}

/**
 * One display for the test file and a program of its own for each test, on the data the test
 * gives: answers the function that starts it (`await start({ 'foods.json': ... })`). The
 * program is disposed of after its test, the display after the file.
 */
export function programPerTest(): (files?: DataFiles) => Promise<PageDriver> {
  const programs = displayForFile();
  return async (files = {}) => {
    const started = await startWithData(programs.display, files);
    programs.keep(started.app);
    return started.page;
  };
}

/** Yesterday's calendar day in local time, as the program names its backup folders. */
export function yesterday(): string {
  const day = new Date();
  day.setDate(day.getDate() - 1);
  const twoDigits = (n: number) => String(n).padStart(2, '0');
  return `${day.getFullYear()}-${twoDigits(day.getMonth() + 1)}-${twoDigits(day.getDate())}`;
}

/** Where a screenshot goes when FUELOG_SCREENSHOTS names a folder; null otherwise. */
export function screenshotPath(name: string): string | null {
  const directory = process.env.FUELOG_SCREENSHOTS;
  if (!directory) return null;
  mkdirSync(directory, { recursive: true });
  return join(directory, `${name}.png`);
}
