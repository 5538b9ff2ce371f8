/**
 * The diary at scale: five years of past days (1,826 records of 15 entries) against one week,
 * in the same run, the starts interleaved. Printed as figures and ratios; nothing is asserted
 * about time. Knobs (environment):
 *
 *   FUELOG_BENCH_PARTS            runs this file's parts when it names "history" (or is unset)
 *   FUELOG_BENCH_HISTORY_STARTS   interleaved starts of each for the start-up figure (10)
 *   FUELOG_BENCH_HISTORY_OPENS    program starts of each whose first opening of History is measured (4)
 *   FUELOG_BENCH_HISTORY_ROUNDS   rounds of the measures within one start (5)
 *
 * Start-up is exec → the start's own save of targets.json (its file replaced), on a fresh copy
 * of the home each time. The page's measures start at a real click, as bench/program's others:
 *
 * - script: the click's own task, where React renders and commits what the click changed;
 * - first / second frame: the click to the first and second animation frames after it;
 * - content: for the first opening of History after a start, whose months are read through the
 *   store, the click to the frame in which the newest month's days and the trend are shown, and
 *   the second frame after that one (its painting).
 */
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { afterAll, beforeAll, test } from 'vitest';
import {
  applicationId,
  type Display,
  GiveUp,
  makeHome,
  PageDriver,
  poll,
  programEnvironment,
  programPath,
  startDisplay,
  startProgram,
} from '../../testing/program/harness';
import { diaryFiles, FIVE_YEARS, ONE_WEEK } from './diaryYears';
import { figure, heading, line, ratio } from './figures';
import { elapsed, PageProbe, type EventTimes } from './pageLatency';
import { stop } from './startUp';

const knob = (name: string, fallback: number) => Number(process.env[name] ?? fallback);
const parts = process.env.FUELOG_BENCH_PARTS;
const runs = parts === undefined || parts.split(',').includes('history');
const GOAL = 1.25;
const START_UP_GOAL = 1.02;

type Size = 'five years' | 'one week';
const SIZES: readonly Size[] = ['five years', 'one week'];

let display: Display;
const began = performance.now();
const homes = new Map<Size, string>();

beforeAll(async () => {
  if (!runs) return;
  display = await startDisplay();
  // One prepared home of each size, copied afresh for every start: a start writes its backups.
  for (const [size, days] of [['five years', FIVE_YEARS], ['one week', ONE_WEEK]] as const) homes.set(size, makeHome(diaryFiles(days)));
});
afterAll(() => {
  display?.stop();
  for (const home of homes.values()) rmSync(home, { recursive: true, force: true });
});

function copyOfHome(size: Size): string {
  const copy = mkdtempSync(join(tmpdir(), 'fuelog-bench-diary-'));
  cpSync(homes.get(size)!, copy, { recursive: true });
  return copy;
}

/** One start on a copy of the home: exec → targets.json replaced by the start's own save. */
async function startUpOnce(size: Size): Promise<number> {
  const home = copyOfHome(size);
  const env = programEnvironment({ display, home });
  delete env.G_MESSAGES_DEBUG;
  const targets = join(home, 'data', applicationId, 'targets.json');
  const before = statSync(targets).ino;
  let stderr = '';
  const started = performance.now();
  const child = spawn(programPath, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  child.stderr?.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  try {
    return await poll(
      'targets.json to be saved by the start',
      () => {
        try {
          if (statSync(targets).ino !== before) return performance.now() - started;
        } catch {
          // Between the rename's two steps there is always a file; a failure here is a race of stat.
        }
        if (child.exitCode !== null || child.signalCode !== null) throw new GiveUp(`the program ended: ${stderr}`);
        return undefined;
      },
      { timeoutMs: 60_000, intervalMs: 2 },
    );
  } finally {
    await stop(child);
    rmSync(home, { recursive: true, force: true, maxRetries: 5 });
  }
}

test.runIf(runs)('start-up with five years of history against one week', async () => {
  const starts = knob('FUELOG_BENCH_HISTORY_STARTS', 10);
  const times: Record<Size, number[]> = { 'five years': [], 'one week': [] };
  for (let start = 0; start < starts; start += 1) {
    const order = start % 2 === 0 ? SIZES : [...SIZES].reverse();
    for (const size of order) times[size].push(await startUpOnce(size));
  }
  heading(`start-up: exec → the start's save of targets.json, ${starts} interleaved starts each`);
  ratio('five years of history', times['five years'], times['one week'], 'ms', { paired: true, goal: START_UP_GOAL });
  line(`  (${elapsed(began)} so far)`);
});

// Installed once per document: measures the click to the first frame in which `ready` holds, and
// the second frame after it.
const contentProbe = `
  window.__content = {
    pending: null,
    arm(check) {
      this.pending = new Promise((finish) => {
        addEventListener('click', () => {
          const start = performance.now();
          const frame = () => requestAnimationFrame(() => {
            if (!check()) return frame();
            const content = performance.now() - start;
            requestAnimationFrame(() => requestAnimationFrame(() => finish({ content, painted: performance.now() - start })));
          });
          frame();
        }, { capture: true, once: true });
      });
    },
  };`;

const HISTORY_SHOWN = "!!document.querySelector('.past-day-link') && !!document.querySelector('.trend-chart')";

interface SizeFigures {
  firstOpen: { click: EventTimes; content: number; painted: number }[];
  reopen: EventTimes[];
  pastDay: EventTimes[];
  range: EventTimes[];
  idle: number[];
}

async function startWithWebDriver(size: Size): Promise<PageProbe> {
  const app = await startProgram({ display, home: copyOfHome(size) });
  const page = new PageDriver(app, display);
  await page.loaded();
  const probe = new PageProbe(app, page, display);
  await probe.install();
  await page.run(contentProbe);
  return probe;
}

async function openHistoryFirstTime(probe: PageProbe): Promise<SizeFigures['firstOpen'][number]> {
  // The check is made by the driver's script: the page's policy allows no code made from text.
  await probe.page.run(`window.__content.arm(() => ${HISTORY_SHOWN})`);
  const click = await probe.click('.app-nav .nav-link', 'History');
  const content = await probe.app.session.executeAsync<{ content: number; painted: number }>(
    'const done = arguments[arguments.length - 1]; window.__content.pending.then(done)',
  );
  return { click, ...content };
}

/** Waits until the trends of the longest range have read their months, as they do once History is shown. */
async function longestRangeRead(probe: PageProbe): Promise<void> {
  await probe.page.click('.trends .segmented button', '90 days');
  await probe.page.waitFor('the 90 days of the trend', "return / 90 days/.test(document.querySelector('.trend-average')?.textContent ?? '')");
  await probe.page.click('.trends .segmented button', '7 days');
}

async function measureSize(size: Size, figures: SizeFigures, rounds: number): Promise<void> {
  const probe = await startWithWebDriver(size);
  try {
    figures.firstOpen.push(await openHistoryFirstTime(probe));
    await longestRangeRead(probe);
    for (let round = 0; round < rounds; round += 1) {
      for (const days of ['30 days', '90 days', '7 days']) {
        figures.idle.push((await probe.idle()).second);
        figures.range.push(await probe.click('.trends .segmented button', days));
      }
      await probe.page.run('scrollTo(0, 0)');
      const link = (await probe.page.run<string[]>("return [...document.querySelectorAll('.past-day-link')].map((a) => a.textContent)"))[0];
      figures.idle.push((await probe.idle()).second);
      figures.pastDay.push(await probe.click('.past-day-link', link));
      await probe.page.waitFor('the past day', "return !!document.querySelector('.past-day-screen .daily-summary')");
      await probe.page.click('.app-nav .nav-link', 'Home');
      await probe.page.waitFor('the home screen', "return !!document.querySelector('.home-screen')");
      figures.idle.push((await probe.idle()).second);
      figures.reopen.push(await probe.click('.app-nav .nav-link', 'History'));
      await probe.page.waitFor('History', `return ${HISTORY_SHOWN}`);
    }
  } finally {
    await probe.app.dispose();
  }
}

test.runIf(runs)('History, a past day and the trends at five years of history against one week', async () => {
  const starts = knob('FUELOG_BENCH_HISTORY_OPENS', 4);
  const rounds = knob('FUELOG_BENCH_HISTORY_ROUNDS', 5);
  const empty = (): SizeFigures => ({ firstOpen: [], reopen: [], pastDay: [], range: [], idle: [] });
  const figures: Record<Size, SizeFigures> = { 'five years': empty(), 'one week': empty() };
  for (let start = 0; start < starts; start += 1) {
    const order = start % 2 === 0 ? SIZES : [...SIZES].reverse();
    for (const size of order) await measureSize(size, figures[size], rounds);
  }
  const [years, week] = [figures['five years'], figures['one week']];
  const compare = (name: string, pick: (figures: SizeFigures) => number[]) =>
    ratio(name, pick(years), pick(week), 'ms', { goal: GOAL });

  heading(`opening History for the first time after a start (${starts} starts each; its months read through the store)`);
  compare('script of the click', (f) => f.firstOpen.map((o) => o.click.script));
  compare('click → second frame', (f) => f.firstOpen.map((o) => o.click.second));
  compare('click → days and trend shown', (f) => f.firstOpen.map((o) => o.content));
  compare('click → their second frame', (f) => f.firstOpen.map((o) => o.painted));

  heading(`opening History again, its months read (${starts} starts × ${rounds} rounds each)`);
  compare('script', (f) => f.reopen.map((t) => t.script));
  compare('click → second frame', (f) => f.reopen.map((t) => t.second));

  heading('opening a past day from the list');
  compare('script', (f) => f.pastDay.map((t) => t.script));
  compare('click → second frame', (f) => f.pastDay.map((t) => t.second));

  heading('switching the trends range (30, 90, 7 days)');
  compare('script', (f) => f.range.map((t) => t.script));
  compare('click → second frame', (f) => f.range.map((t) => t.second));

  heading('baseline: two idle frames between the measures');
  figure('five years', years.idle, 'ms');
  figure('one week', week.idle, 'ms');
  line(`  (${elapsed(began)} so far)`);
});
