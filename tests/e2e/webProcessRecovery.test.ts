import { statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import { chickenAtLunchDay, chickenBreast } from '../../testing/sampleFoods';
import {
  type DataFiles,
  descendantsNamed,
  displayForFile,
  gtkComplaint,
  type PageDriver,
  poll,
  type RunningProgram,
  startWithData,
  type WindowInfo,
} from '../../testing/program/harness';

// The page's web process ended as the kernel's out-of-memory killer or a crash in the engine
// would end it, with SIGKILL, while the real program runs on prepared data.

const programs = displayForFile();

const targets = { protein: 150, carbs: 200, fats: 70, calories: 2030 };
const prepared: DataFiles = {
  'foods.json': { foods: [chickenBreast] },
  'meals.json': { meals: chickenAtLunchDay },
  'targets.json': { targets },
};
const storeFiles = Object.keys(prepared);

async function start(): Promise<{ app: RunningProgram; page: PageDriver }> {
  const started = await startWithData(programs.display, prepared);
  programs.keep(started.app);
  return started;
}

type Targets = typeof targets;

/** Waits for the home screen at the root, with the prepared day on it against `goals`. */
async function homeShown(page: PageDriver, goals: Targets = targets): Promise<void> {
  await page.waitFor(
    'the home screen',
    "return !document.querySelector('.loading-overlay') && !!document.querySelector('.home-screen')",
  );
  expect(await page.run('return location.pathname')).toBe('/');
  expect(await page.run('return [...document.querySelectorAll(".daily-calories-value, .daily-calories-target, .macro-values, .food-name")].map((e) => e.textContent)')).toEqual([
    '248',
    `of ${goals.calories}`,
    `46.5g/${goals.protein}g`,
    `0g/${goals.carbs}g`,
    `5.4g/${goals.fats}g`,
    'Chicken Breast',
  ]);
}

/** Kills the program's one web process (one other than `earlier`) with SIGKILL, and answers its id. */
async function killWebProcess(app: RunningProgram, earlier: number[] = []): Promise<number> {
  const [victim] = await poll("one web process among the program's descendants", () => {
    const found = descendantsNamed(app.program.pid!, 'WebKitWebProcess').filter((pid) => !earlier.includes(pid));
    return found.length === 1 ? found : undefined;
  });
  process.kill(victim!, 'SIGKILL');
  return victim!;
}

/** The program's shown windows titled "Fuelog" other than the main window: the message, once shown. */
function messageWindows(main: WindowInfo): WindowInfo[] {
  return programs.display.windows('Fuelog').filter((window) => window.id !== main.id && programs.display.viewable(window));
}

async function messageShown(main: WindowInfo): Promise<WindowInfo> {
  const [message] = await poll('the message about the stopped interface', () => {
    const found = messageWindows(main);
    return found.length === 1 ? found : undefined;
  });
  return message!;
}

/** Presses keys on the message's window, as a person who answers it with the keyboard. */
function pressOn(window: WindowInfo, ...keys: string[]): void {
  programs.display.pressKeysOn(window, ...keys);
}

const reloaded = /the web process ended \(it crashed or was killed\); loading the page again/;
const asking = /the web process ended \(it crashed or was killed\) \d+ s after the last reload; asking before loading the page again/;

/**
 * Ends the web process, waits for the interface to come back, and ends its new process right
 * away: the message shows. Answers the main window and the message's.
 */
async function endTwice(app: RunningProgram, page: PageDriver): Promise<{ main: WindowInfo; message: WindowInfo; killed: number[] }> {
  const main = programs.display.window('Fuelog');
  const first = await killWebProcess(app);
  await app.program.logged(reloaded);
  await app.reconnect();
  await homeShown(page);
  const second = await killWebProcess(app, [first]);
  await app.program.logged(asking);
  return { main, message: await messageShown(main), killed: [first, second] };
}

/** The inode of each store file: a file that the exit save replaces gets a new one. */
function storeInodes(app: RunningProgram): number[] {
  return storeFiles.map((name) => statSync(join(app.program.dataDirectory, name)).ino);
}

function storedData(app: RunningProgram): DataFiles {
  return Object.fromEntries(storeFiles.map((name) => [name, JSON.parse(app.readDataFile(name)!.toString('utf8'))]));
}

async function endsWithTheExitSave(app: RunningProgram, end: () => unknown, data: DataFiles = prepared): Promise<void> {
  const before = storeInodes(app);
  await end();
  const { code, signal, stderr } = await app.program.waitForExit();
  expect({ code, signal }).toEqual({ code: 0, signal: null });
  expect(stderr).not.toMatch(gtkComplaint);
  // The exit save ran, and left alone every file that holds what its store holds.
  await app.program.logged(/the exit save wrote \d+ of \d+ open stores/);
  expect(storeInodes(app)).toEqual(before);
  expect(storedData(app)).toEqual(data);
}

describe('when the web process of the page ends', () => {
  test('the interface comes back at the home screen with the stored data; a second end soon after asks, and Quit ends the program', async () => {
    const { app, page } = await start();
    await page.navigate('Goals');
    expect(await page.run('return location.pathname')).toBe('/goals');
    const main = programs.display.window('Fuelog');
    // A change that has reached the host just before the process ends, and that the page
    // never saves itself.
    const changed = { protein: 160, carbs: 210, fats: 75, calories: 2155 };
    const opened = await app.invoke('store.load', { path: 'targets.json' });
    if (!opened.ok) throw new Error(`targets.json did not open: ${String(opened.error)}`);
    expect(await app.invoke('store.set', { rid: opened.value, key: 'targets', value: changed })).toEqual({ ok: true, value: null });

    const first = await killWebProcess(app);
    await app.program.logged(reloaded);
    await app.reconnect();
    // A fresh start's screen, not the one the ended page showed, with the data as the store has it.
    await homeShown(page, changed);
    expect(messageWindows(main)).toEqual([]);

    await killWebProcess(app, [first]);
    await app.program.logged(asking);
    const message = await messageShown(main);
    // Asked instead of reloaded: the page is still the one that ended.
    expect(app.program.logLines(reloaded)).toHaveLength(1);

    await endsWithTheExitSave(app, () => pressOn(message, 'alt+q'), { ...prepared, 'targets.json': { targets: changed } });
    expect(app.program.logLines(/quitting as asked/)).toHaveLength(1);
  });

  // Dismissing the message is no way out of it: the window would be left with a dead page.
  test.each([
    ['choosing Reload', 'Return'],
    ['dismissing it', 'Escape'],
  ])('%s in the message brings the interface back, and another end soon after asks again', async (_name, key) => {
    const { app, page } = await start();
    const { main, message, killed } = await endTwice(app, page);

    pressOn(message, key);
    await app.program.logged(/loading the page again as asked/);
    await poll('the message to go', () => messageWindows(main).length === 0);
    await app.reconnect();
    await homeShown(page);

    await killWebProcess(app, killed);
    await app.program.logged(asking, 2);
    await messageShown(main);
    expect(app.program.logLines(reloaded)).toHaveLength(1);
  });

  test.each<[string, (app: RunningProgram, message: WindowInfo) => unknown]>([
    ['Control-Q on the message', (_app, message) => pressOn(message, 'ctrl+q')],
    ['Control-W on the message', (_app, message) => pressOn(message, 'ctrl+w')],
    ['SIGTERM', (app) => void app.program.stop('SIGTERM').catch(() => undefined)],
  ])('%s while the message shows ends the program with the exit save and status 0', async (_name, end) => {
    const { app, page } = await start();
    const { message } = await endTwice(app, page);
    await endsWithTheExitSave(app, () => end(app, message));
  });
});
