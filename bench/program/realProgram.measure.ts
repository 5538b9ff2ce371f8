/**
 * The real program's figures, each against a baseline measured in the same go (design §7):
 * start-up and memory against the floor, page latencies against idle frames. Run by
 * scripts/run-benchmarks after the micro-benchmarks; it prints figures and asserts nothing
 * about time. Knobs (environment):
 *
 *   FUELOG_BENCH_PARTS          startup,keys,add,dialog (all by default)
 *   FUELOG_BENCH_STARTS         interleaved starts of program and floor (10)
 *   FUELOG_BENCH_SETTLE_MS      the least time from a start's end point to reading its memory (4000)
 *   FUELOG_BENCH_KEY_ROUNDS     rounds of the keystroke sequence (5)
 *   FUELOG_BENCH_ADDS           entries added, one measure each (5)
 *   FUELOG_BENCH_DIALOG_STARTS  program starts over which idle frames with a dialog are read (5)
 */
import { performance } from 'node:perf_hooks';
import { afterAll, beforeAll, test } from 'vitest';
import { type Display, programPath, startDisplay } from '../../testing/program/harness';
import { figure, heading, line, ratio, summarize } from './figures';
import { largeDay } from './largeDay';
import { elapsed, mealAddButton, startOnLargeDay, type EventTimes, type PageProbe } from './pageLatency';
import { byProcess, cpuMs, floorPath, interleavedStarts, pssMiB, ussMiB } from './startUp';

const knob = (name: string, fallback: number) => Number(process.env[name] ?? fallback);
const parts = new Set((process.env.FUELOG_BENCH_PARTS ?? 'startup,keys,add,dialog').split(','));
const SCRIPT_GOAL_MS = 16;
const PAINTED_GOAL = 1.5;

let display: Display;
const day = largeDay();
const began = performance.now();

beforeAll(async () => {
  display = await startDisplay();
  line(`program ${programPath}`);
  line(`floor   ${floorPath}`);
});
afterAll(() => display?.stop());

test.runIf(parts.has('startup'))('start-up and memory against the floor', async () => {
  const runs = knob('FUELOG_BENCH_STARTS', 10);
  const minimumSettleMs = knob('FUELOG_BENCH_SETTLE_MS', 4000);
  const { program, floor } = await interleavedStarts(display, runs, minimumSettleMs);
  heading(`start-up: exec → first start's targets.json written (floor: exec → its page's message received), ${runs} interleaved starts each`);
  ratio('program', program.map((s) => s.startUpMs), floor.map((s) => s.startUpMs), 'ms', { paired: true, goal: 1.1 });
  ratio('CPU time used by then, all processes', program.map(cpuMs), floor.map(cpuMs), 'ms', { paired: true });
  for (const [name, values] of byProcess(program, (s) => s.cpu, (p) => p.cpuMs)) figure(`  program: ${name}`, values, 'ms');
  for (const [name, values] of byProcess(floor, (s) => s.cpu, (p) => p.cpuMs)) figure(`  floor: ${name}`, values, 'ms');

  heading(`memory of all processes once settled (≥ ${minimumSettleMs} ms after the end point, then < 20 ms CPU in a second)`);
  ratio('PSS', program.map(pssMiB), floor.map(pssMiB), 'MiB', { paired: true, goal: 1.1 });
  ratio('USS (pages of these processes alone)', program.map(ussMiB), floor.map(ussMiB), 'MiB', { paired: true });
  for (const [label, samples] of [['program', program], ['floor', floor]] as const) {
    for (const [name, values] of byProcess(samples, (s) => s.processes, (p) => p.pssKiB / 1024)) {
      figure(`  ${label}: ${name} PSS`, values, 'MiB');
    }
  }
  figure('program: end point → settled', program.map((s) => s.settleMs), 'ms');
  figure('program: CPU time in that while', program.map((s) => s.cpuAfterEndPointMs), 'ms');
  figure('floor: end point → settled', floor.map((s) => s.settleMs), 'ms');
  figure('floor: CPU time in that while', floor.map((s) => s.cpuAfterEndPointMs), 'ms');
  line(`  (${elapsed(began)} so far)`);
});

/**
 * Idle frames with no dialog, then with each dialog open, over several starts of the program.
 * In the add-food dialog a search has just been typed, as when someone is using it: the caret
 * blinks (for ten seconds after the last key, while the window has the focus) and the result
 * list's scrollbar fades out, and either is a change in the frames the page itself leaves
 * alone. Whether such a change fell inside the measured frames is what made an open dialog's
 * idle frames slow in some runs and not in others.
 */
test.runIf(parts.has('dialog'))('idle frames with a dialog open against none, over several starts', async () => {
  const starts = knob('FUELOG_BENCH_DIALOG_STARTS', 5);
  const rounds = 3;
  const all = { none: [] as number[], dialog: [] as number[] };
  heading(`two idle frames with a dialog open against none (${starts} starts, 10,000 foods, 500 entries)`);
  const perStart: number[] = [];
  for (let start = 0; start < starts; start += 1) {
    const probe = await startOnLargeDay(display, day);
    try {
      const none: number[] = [];
      const dialog: number[] = [];
      const idleRound = async (into: number[]) => {
        for (let i = 0; i < rounds; i += 1) into.push((await probe.idle()).second);
      };
      for (let round = 0; round < 2; round += 1) {
        await idleRound(none);
        await probe.openDialog(mealAddButton(1));
        await probe.page.type('#food-search', 'ch');
        await idleRound(dialog);
        await probe.closeDialog('.modal-overlay .close-button');
        await idleRound(none);
        await probe.openDialog('.reset-button');
        await idleRound(dialog);
        await probe.closeDialog('.modal-overlay .form-actions button', 'Cancel');
      }
      const startRatio = summarize(dialog).median / summarize(none).median;
      perStart.push(startRatio);
      line(
        `  start ${start + 1}: dialog open median ${summarize(dialog).median.toFixed(1)} ms, ` +
          `none ${summarize(none).median.toFixed(1)} ms, ratio ${startRatio.toFixed(2)}x`,
      );
      all.none.push(...none);
      all.dialog.push(...dialog);
    } finally {
      await probe.app.dispose();
    }
  }
  ratio('dialog open, all starts', all.dialog, all.none, 'ms', { goal: PAINTED_GOAL });
  figure('ratio per start', perStart, 'x');
  line(`  every start within ${PAINTED_GOAL}x: ${perStart.every((r) => r <= PAINTED_GOAL) ? 'yes' : 'no'}`);
  line(`  (${elapsed(began)} so far)`);
});

// Each key of a round, with what the search field holds after it.
const KEY_ROUND: ReadonlyArray<{ key: string; label: string }> = [
  { key: 'c', label: '"c" typed into the empty field' },
  { key: 'h', label: '"h" typed after "c"' },
  { key: 'BackSpace', label: 'BackSpace: "ch" → "c"' },
  { key: 'BackSpace', label: 'BackSpace: "c" → empty' },
  { key: 'e', label: '"e" typed into the empty field' },
  { key: 'BackSpace', label: 'BackSpace: "e" → empty' },
];

test.runIf(parts.has('keys'))('one keystroke in the add-food dialog\'s search', async () => {
  const rounds = knob('FUELOG_BENCH_KEY_ROUNDS', 5);
  const probe = await startOnLargeDay(display, day);
  try {
    await probe.openDialog(mealAddButton(1));
    await probe.page.click('#food-search');
    probe.focusWindow();
    const byKey = new Map<string, { times: EventTimes[]; results: number }>();
    const idle: number[] = [];
    for (let round = 0; round < rounds; round += 1) {
      for (const { key, label } of KEY_ROUND) {
        const times = await probe.key(key);
        // The list creates only the rows in its view; each row knows the whole list's length.
        const results = await probe.page.run<number>(
          "const row = document.querySelector('.food-search-item'); return row === null ? 0 : Number(row.getAttribute('aria-setsize'))",
        );
        const entry = byKey.get(label) ?? { times: [], results };
        entry.times.push(times);
        byKey.set(label, entry);
        idle.push((await probe.idle()).second);
      }
    }
    heading(`one keystroke in "Search Food:" (10,000 foods, 500 entries, dialog open), ${rounds} rounds`);
    figure('baseline: two idle frames, dialog open', idle, 'ms');
    const idleMedian = summarize(idle).median;
    const allScript: number[] = [];
    const allPainted: number[] = [];
    for (const [label, { times, results }] of byKey) {
      line(`  ${label} (${results} results listed)`);
      figure('    script', times.map((t) => t.script), 'ms');
      figure('    input → first frame (script, style, layout)', times.map((t) => t.first), 'ms');
      const painted = figure('    input → second frame', times.map((t) => t.second), 'ms');
      line(`    ${'  against idle frames'.padEnd(48)} ${(painted.median / idleMedian).toFixed(2)}x`);
      allScript.push(...times.map((t) => t.script));
      allPainted.push(...times.map((t) => t.second));
    }
    figure(`all keys: script (goal ≤ ${SCRIPT_GOAL_MS} ms)`, allScript, 'ms');
    ratio('all keys: input → second frame', allPainted, idle, 'ms', { goal: PAINTED_GOAL });
  } finally {
    await probe.app.dispose();
  }
  line(`  (${elapsed(began)} so far)`);
});

test.runIf(parts.has('add'))('adding one entry with 500 shown', async () => {
  const adds = knob('FUELOG_BENCH_ADDS', 5);
  const probe = await startOnLargeDay(display, day);
  // A number that only one food's name holds, so the search lists that food alone.
  const food = day.foods[9875];
  const token = food.name.split(' ').at(-1)!;
  try {
    const idle: number[] = [];
    const added: EventTimes[] = [];
    let shown = 0;
    for (let add = 0; add < adds; add += 1) {
      await probe.openDialog(mealAddButton(1));
      await probe.page.type('#food-search', token);
      await probe.page.click('.food-search-item', food.name);
      await probe.page.type('#quantity', '100');
      idle.push((await probe.idle()).second);
      added.push(await probe.click('.form-actions button[type="submit"]', undefined, 'submit'));
      shown = await probe.page.run<number>("return document.querySelectorAll('.food-item').length");
    }
    heading(`adding one entry ("Add to Meal" clicked) with ${shown - adds}–${shown} entries shown, ${adds} adds`);
    figure(`script (goal ≤ ${SCRIPT_GOAL_MS} ms)`, added.map((t) => t.script), 'ms');
    figure('click → first frame (script, style, layout)', added.map((t) => t.first), 'ms');
    ratio('click → second frame', added.map((t) => t.second), idle, 'ms', { goal: PAINTED_GOAL });
    figure('of that: the meals leaving inert, alone', await inertToggles(probe, adds), 'ms');
  } finally {
    await probe.app.dispose();
  }
  line(`  (${elapsed(began)} so far)`);
});

/**
 * What closing a dialog costs before anything else changes: the meals leave the inert state
 * that kept them from the keyboard while it was open, and the engine computes the style of
 * every element under them again. Measured alone, each toggle followed by a forced layout.
 */
async function inertToggles(probe: PageProbe, times: number): Promise<number[]> {
  const costs: number[] = [];
  for (let time = 0; time < times; time += 1) {
    costs.push(
      await probe.page.run<number>(
        `const meals = document.querySelector('.meals-container');
         meals.setAttribute('inert', '');
         void document.body.offsetHeight;
         const start = performance.now();
         meals.removeAttribute('inert');
         void document.body.offsetHeight;
         return performance.now() - start;`,
      ),
    );
  }
  return costs;
}
