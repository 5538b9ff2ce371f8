import { existsSync, readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import {
  type Display,
  GiveUp,
  gtkComplaint,
  poll,
  type ProgramProcess,
  type RunningProgram,
  spawnProgram,
  startDisplay,
  startProgram,
  startSessionBus,
} from '../../testing/program/harness';

let display: Display;
const cleanups: Array<() => Promise<void> | void> = [];

beforeAll(async () => {
  display = await startDisplay();
});
afterAll(() => display?.stop());
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

async function started(options: { home?: string; sessionBus?: string } = {}): Promise<RunningProgram> {
  const app = await startProgram({ display, ...options });
  cleanups.push(() => app.dispose());
  return app;
}

function spawned(options: Parameters<typeof spawnProgram>[0]): ProgramProcess {
  const program = spawnProgram(options);
  cleanups.push(async () => {
    await program.kill();
    if (!options.home) program.removeHome();
  });
  return program;
}

// A set that is never saved explicitly, on a file of the test's own (the page writes its own
// files at start): the exit save, or the automatic save 100 ms later, must have written it.
async function setWithoutSaving(app: RunningProgram, value: unknown): Promise<void> {
  const result = await app.session.executeAsync(
    `const [value, done] = arguments;
     window.HostBridge.invoke('store.load', { path: 'exit-save.json' })
       .then((rid) => window.HostBridge.invoke('store.set', { rid, key: 'targets', value }))
       .then(() => done('set'), (error) => done(String(error)));`,
    value,
  );
  expect(result).toBe('set');
}

const ending: Array<[string, (app: RunningProgram) => Promise<unknown> | void]> = [
  ['closing the window', (app) => app.session.closeWindow().catch(() => undefined)],
  ['Control-W', (app) => app.pressKeys('ctrl+w')],
  ['Control-Q', (app) => app.pressKeys('ctrl+q')],
  ['SIGTERM', (app) => void app.program.stop('SIGTERM').catch(() => undefined)],
  ['SIGINT', (app) => void app.program.stop('SIGINT').catch(() => undefined)],
];

// A store that is opened and never set: the automatic save has nothing to write for it, so only
// the exit save, which writes every store the page opened, puts its file on disk.
async function openWithoutSetting(app: RunningProgram, path: string): Promise<void> {
  expect((await app.invoke('store.load', { path })).ok).toBe(true);
}

describe('the end of the program', () => {
  test.each(ending)('%s ends it with status 0 and the last set written', async (_name, end) => {
    const app = await started();
    const targets = { protein: 101, carbs: 202, fats: 33, calories: 1500 };
    await setWithoutSaving(app, targets);
    await openWithoutSetting(app, 'only-opened.json');
    expect(app.readDataFile('only-opened.json')).toBeNull();
    await end(app);
    const { code, signal, stderr } = await app.program.waitForExit();
    expect({ code, signal }).toEqual({ code: 0, signal: null });
    // GTK's complaint about a window used after it was destroyed, for one.
    expect(stderr).not.toMatch(gtkComplaint);
    expect(JSON.parse(app.readDataFile('exit-save.json')?.toString() ?? 'null')).toEqual({ targets });
    // The exit save ran: it alone writes a store that was never set.
    expect(JSON.parse(app.readDataFile('only-opened.json')?.toString() ?? 'null')).toEqual({});
  });

  test('without a display it ends at once with status 101 and says why', async () => {
    const program = spawned({ display: null });
    const { code, stderr } = await program.waitForExit();
    expect(code).toBe(101);
    expect(stderr).toMatch(/cannot start: .*display/);
    expect(existsSync(program.dataDirectory)).toBe(false);
  });
});

describe('a second start on the same data', () => {
  test('without a session bus ends with status 75 and a message, and writes nothing', async () => {
    const first = await started();
    await setWithoutSaving(first, { protein: 1, carbs: 2, fats: 3, calories: 4 });
    // The first one's automatic save has written the file before the second start.
    const before = await poll('the automatic save of exit-save.json', () => first.readDataFile('exit-save.json'));

    const second = spawned({ display, home: first.home });
    const { code, stderr } = await second.waitForExit();
    expect(code).toBe(75);
    expect(stderr).toMatch(/another Fuelog process is already using .*org\.fuelog\.Fuelog/);
    expect(first.readDataFile('exit-save.json')).toEqual(before);

    // The first one goes on as before, and once it has ended the data may be opened again.
    const answer = await first.invoke('store.has', { rid: 0, key: 'x' });
    expect(answer.ok).toBe(false);
    expect((await first.stop()).code).toBe(0);
    const third = spawned({ display, home: first.home });
    await poll('the third start to show its window', () => {
      if (!third.running) throw new GiveUp(`the third start ended: ${third.stderr}`);
      return display.windows('Fuelog').length === 1;
    });
    expect((await third.stop()).code).toBe(0);
  });

  test('on a session bus hands over to the running one: one window, one writer', async () => {
    const bus = await startSessionBus();
    cleanups.push(() => bus.stop());
    const first = await started({ sessionBus: bus.address });

    const second = spawned({ display, home: first.home, sessionBus: bus.address });
    const { code } = await second.waitForExit();
    expect(code).toBe(0);
    expect(display.windows('Fuelog')).toHaveLength(1);
    expect(first.program.running).toBe(true);
    expect(await first.session.execute('return typeof window.HostBridge')).toBe('object');
  });
});

/** Every file and folder under `directory`, as paths relative to `root`. */
function everythingUnder(directory: string, root = directory): string[] {
  return readdirSync(directory, { withFileTypes: true }).flatMap((entry) => {
    const path = join(directory, entry.name);
    return [relative(root, path), ...(entry.isDirectory() ? everythingUnder(path, root) : [])];
  });
}

describe('where a run writes', () => {
  test('only into the data directory: the web view keeps no cache or storage of its own in the home', async () => {
    // Without WebDriver, as a user starts it: a WebDriver session brings a network session of
    // its own.
    const program = spawned({ display });
    await poll('the page to write targets.json at start', () => {
      if (!program.running) throw new GiveUp(`the program ended: ${program.stderr}`);
      return program.readDataFile('targets.json');
    });
    expect((await program.stop()).code).toBe(0);

    const within = (path: string, directory: string) => path === directory || path.startsWith(`${directory}/`);
    const dataDirectory = relative(program.home, program.dataDirectory);
    const elsewhere = everythingUnder(program.home).filter(
      // Besides the data directory and what leads to it, only the test's own runtime directory.
      (path) => !within(path, dataDirectory) && !within(dataDirectory, path) && !within(path, 'runtime'),
    );
    expect(elsewhere).toEqual([]);
  });
});
