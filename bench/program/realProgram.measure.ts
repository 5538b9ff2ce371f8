/**
 * The real program's figures (design §7): each interaction at scale against the same
 * interaction on a handful of records, measured in the same run and interleaved, and start-up
 * and memory against the floor. Run by scripts/run-benchmarks after the micro-benchmarks; it
 * prints figures, asserts nothing about time, and ends with the table of goals, the store's
 * save (left by the micro-benchmarks in FUELOG_BENCH_ROWS) among them. Knobs (environment):
 *
 *   FUELOG_BENCH_PARTS        floor,home,pages,add,reference (all by default)
 *   FUELOG_BENCH_STARTS       interleaved starts of program and floor, and of program and the
 *                             program without its reference foods (10)
 *   FUELOG_BENCH_REFERENCE_STARTS  interleaved starts with and without the reference foods to
 *                             the dialog's search, for their memory (6)
 *   FUELOG_BENCH_SETTLE_MS    the least time from a start's end point to reading its memory (4000)
 *   FUELOG_BENCH_RELEASE_MS   from the loaded reference foods' settled memory to its second reading (15000)
 *   FUELOG_BENCH_HOME_STARTS  interleaved starts to the home screen, of each data (6)
 *   FUELOG_BENCH_ROUNDS       rounds of each page interaction, each contender measured once a round (8)
 */
import { performance } from 'node:perf_hooks';
import { afterAll, beforeAll, test } from 'vitest';
import { type Display, programPath, startDisplay } from '../../testing/program/harness';
import { CONTROLS } from '../../ui/modality/inertBackground';
import { difference, figure, goal, heading, line, printGoals, ratio, rowsFrom, underLoad, type Load } from './figures';
import { startToFirstScreen } from './firstScreen';
import { largeDay, storeFiles } from './largeDay';
import { elapsed, mealAddButton, type EventTimes, type PageProbe } from './pageLatency';
import { interleavedLoads, referenceSettled, REFERENCE_SEARCH, type WithOrWithout } from './referenceFoods';
import { interleaved, withContenders, type Contenders } from './scaleTwins';
import { byProcess, cpuMs, floorPath, interleavedStarts, pssMiB, ussMiB, withoutReferencePath } from './startUp';
import { totalMiB } from './processMemory';

const knob = (name: string, fallback: number) => Number(process.env[name] ?? fallback);
const parts = new Set((process.env.FUELOG_BENCH_PARTS ?? 'floor,home,pages,add,reference').split(','));
const rounds = knob('FUELOG_BENCH_ROUNDS', 8);
const SCRIPT_GOAL_MS = 16;
const SCALE_GOAL = 1.25;
const began = performance.now();

let display: Display;

beforeAll(async () => {
  display = await startDisplay();
  line(`program ${programPath}`);
  line(`floor   ${floorPath}`);
  line(`program without its reference foods ${withoutReferencePath}`);
});
afterAll(() => {
  display?.stop();
  printGoals(rowsFrom(process.env.FUELOG_BENCH_ROWS));
});

const second = (times: readonly EventTimes[]) => times.map((t) => t.second);
const script = (times: readonly EventTimes[]) => times.map((t) => t.script);
const progress = () => line(`  (${elapsed(began)} so far)`);

/** An interaction's report: the script of each side, then input → painted at scale against its twin, as a goal. */
function reportInteraction(
  title: string,
  row: { interaction: string; atScale: string; against: string },
  measured: { result: Record<'scale' | 'small', EventTimes[]>; load: Load },
): void {
  heading(title);
  figure(`${row.atScale}: script (goal ≤ ${SCRIPT_GOAL_MS} ms)`, script(measured.result.scale), 'ms');
  figure(`${row.against}: script`, script(measured.result.small), 'ms');
  goal({ ...row, unit: 'ms', goal: SCALE_GOAL, load: measured.load }, second(measured.result.scale), second(measured.result.small));
  progress();
}

test.runIf(parts.has('floor'))('start-up and memory against the floor', async () => {
  const runs = knob('FUELOG_BENCH_STARTS', 10);
  const minimumSettleMs = knob('FUELOG_BENCH_SETTLE_MS', 4000);
  const { result, load } = await underLoad(() => interleavedStarts(display, runs, minimumSettleMs));
  const { program, floor } = result;
  heading(`start-up: exec → first start's targets.json written (floor: exec → its page's message received), ${runs} interleaved starts each`);
  goal(
    { interaction: 'start-up against the floor', atScale: 'empty data', against: 'the floor', unit: 'ms', goal: 1.05, load },
    program.map((s) => s.startUpMs),
    floor.map((s) => s.startUpMs),
    { paired: true },
  );
  ratio('CPU time used by then, all processes', program.map(cpuMs), floor.map(cpuMs), 'ms', { paired: true });
  for (const [name, values] of byProcess(program, (s) => s.cpu, (p) => p.cpuMs)) figure(`  program: ${name}`, values, 'ms');
  for (const [name, values] of byProcess(floor, (s) => s.cpu, (p) => p.cpuMs)) figure(`  floor: ${name}`, values, 'ms');

  heading(`memory of all processes once settled (≥ ${minimumSettleMs} ms after the end point, then < 20 ms CPU in a second)`);
  goal(
    { interaction: 'memory (PSS) against the floor', atScale: 'empty data', against: 'the floor', unit: 'MiB', goal: 1.0, load },
    program.map(pssMiB),
    floor.map(pssMiB),
    { paired: true },
  );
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
  progress();
});

test.runIf(parts.has('home'))('start-up to the home screen, at scale against empty data', async () => {
  const starts = knob('FUELOG_BENCH_HOME_STARTS', 6);
  const files = { scale: storeFiles(largeDay(10_000, 60)), empty: {} };
  const { result, load } = await underLoad(async () => {
    const samples = { scale: [] as number[], empty: [] as number[] };
    for (let start = 0; start < starts; start += 1) {
      const order = start % 2 === 0 ? (['scale', 'empty'] as const) : (['empty', 'scale'] as const);
      for (const data of order) samples[data].push(await startToFirstScreen(display, files[data]));
    }
    return samples;
  });
  heading(`start-up: exec → the first screen painted after the start-up load (with WebDriver), ${starts} interleaved starts each`);
  goal(
    { interaction: 'start-up to the home screen', atScale: '10,000 foods, 60 entries', against: 'empty data', unit: 'ms', goal: SCALE_GOAL, load },
    result.scale,
    result.empty,
    { paired: true },
  );
  progress();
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

/** How many foods the search lists now: a windowed list's rows carry the whole length, a plain one has them all. */
/** The user's foods the search lists, and the reference foods listed below them. */
const resultsListed = (probe: PageProbe) =>
  probe.page.run<string>(
    `const row = document.querySelector('.food-search-item');
     const own = row === null ? 0 : Number(row.getAttribute('aria-setsize') ?? document.querySelectorAll('.food-search-item').length);
     return own + ' + ' + document.querySelectorAll('.reference-food-item').length + ' reference';`,
  );

type KeyRounds = { result: Record<'scale' | 'small', EventTimes[]>; load: Load; listed: Record<'scale' | 'small', Map<string, string>> };

/** `rounds` interleaved rounds of KEY_ROUND in the search field each contender has focused. */
async function keyRounds(pair: Contenders<'scale' | 'small'>): Promise<KeyRounds> {
  const listed = { scale: new Map<string, string>(), small: new Map<string, string>() };
  const keyed = await underLoad(() =>
    interleaved(rounds, pair, async (probe, side) => {
      probe.focusWindow();
      const times: EventTimes[] = [];
      for (const { key, label } of KEY_ROUND) {
        times.push(await probe.key(key));
        listed[side].set(label, await resultsListed(probe));
      }
      return times;
    }),
  );
  return { ...keyed, listed };
}

/** Each key of the rounds against its twin, then all keys' script. */
function reportKeys(keyed: KeyRounds, names: Record<'scale' | 'small', string>): void {
  // Each round's samples follow the keys of the round in order.
  const ofKey = (times: readonly EventTimes[], index: number) => times.filter((_, sample) => sample % KEY_ROUND.length === index);
  KEY_ROUND.forEach(({ label }, index) => {
    line(`  ${label} (${keyed.listed.scale.get(label)} results listed at ${names.scale}, ${keyed.listed.small.get(label)} at ${names.small})`);
    ratio('    input → second frame', second(ofKey(keyed.result.scale, index)), second(ofKey(keyed.result.small, index)), 'ms');
    ratio('    script', script(ofKey(keyed.result.scale, index)), script(ofKey(keyed.result.small, index)), 'ms');
  });
  figure(`all keys at ${names.scale}: script (goal ≤ ${SCRIPT_GOAL_MS} ms)`, script(keyed.result.scale), 'ms');
  ratio('all keys: script', script(keyed.result.scale), script(keyed.result.small), 'ms');
}

test.runIf(parts.has('pages'))('the food database and the search, at 10,000 foods against 10', async () => {
  const days = { scale: largeDay(10_000, 60), small: largeDay(10, 60) };
  await withContenders(days, async (pair) => {
    // Opening the database from the home screen, and back home between measures.
    const opened = await underLoad(() =>
      interleaved(rounds, pair, async (probe) => {
        await probe.scrollToTop();
        const times = await probe.navigate('Food Database', '.food-table');
        await probe.navigate('Home', '.home-screen');
        return times;
      }),
    );
    reportInteraction(
      `opening the food database screen ("Food Database" clicked), ${rounds} interleaved rounds`,
      { interaction: 'open the food database screen', atScale: '10,000 foods', against: '10 foods' },
      opened,
    );

    // Scrolling the table a page down from the top of the screen.
    for (const probe of Object.values(pair)) await probe.navigate('Food Database', '.food-table');
    const scrolled = await underLoad(() =>
      interleaved(rounds, pair, async (probe) => {
        await probe.scrollToTop();
        return probe.scrollPage();
      }),
    );
    reportInteraction(
      `scrolling the food database a page down (the page scrolled by its view's height), ${rounds} interleaved rounds`,
      { interaction: 'scroll the database table by a page', atScale: '10,000 foods', against: '10 foods' },
      scrolled,
    );

    // A keystroke in the add-food dialog's search, each contender typing a whole round of keys in its turn.
    for (const probe of Object.values(pair)) {
      await probe.navigate('Home', '.home-screen');
      await probe.openDialog(mealAddButton(1));
      await probe.page.click('#food-search');
    }
    const keyed = await keyRounds(pair);
    heading(`one keystroke in "Search Food:" (dialog open), ${rounds} interleaved rounds of ${KEY_ROUND.length} keys`);
    reportKeys(keyed, { scale: '10,000 foods', small: '10' });
    // The dialog's very first key, which also asks for the reference foods (their loading is a
    // later task of its own, measured in bench/reference).
    ratio('the first key after the dialog opened: script', [keyed.result.scale[0].script], [keyed.result.small[0].script], 'ms');
    goal(
      { interaction: 'one search keystroke', atScale: '10,000 foods', against: '10 foods', unit: 'ms', goal: SCALE_GOAL, load: keyed.load },
      second(keyed.result.scale),
      second(keyed.result.small),
    );
    progress();
  });
});

test.runIf(parts.has('add'))('adding one entry, with 60 and 500 entries shown against 4', async () => {
  const days = { scale: largeDay(10_000, 60), small: largeDay(10_000, 4), heavy: largeDay(10_000, 500) };
  // A number that only one food's name holds, so the search lists that food alone.
  const food = days.scale.foods[9875];
  const token = food.name.split(' ').at(-1)!;
  await withContenders(days, async (contenders) => {
    const added = await underLoad(() =>
      interleaved(rounds, contenders, async (probe) => {
        await probe.openDialog(mealAddButton(1));
        await probe.page.type('#food-search', token);
        await probe.page.click('.food-search-item', food.name);
        await probe.page.type('#quantity', '100');
        return probe.click('.form-actions button[type="submit"]', undefined, 'submit');
      }),
    );
    reportInteraction(
      `adding one entry ("Add to Meal" clicked), 10,000 foods, ${rounds} interleaved rounds`,
      { interaction: 'add one entry through the dialog', atScale: '60 entries shown', against: '4 entries' },
      added,
    );
    figure('  60 entries: of that, the meals let go by the dialog, alone', await mealsLetGo(contenders.scale, rounds), 'ms');
    figure('  4 entries: of that, the meals let go by the dialog, alone', await mealsLetGo(contenders.small, rounds), 'ms');
    line('  with 500 entries shown, which no real day has (their controls stay inert behind dialogs):');
    figure('  500 entries: script', script(added.result.heavy), 'ms');
    ratio('  500 entries: click → second frame', second(added.result.heavy), second(added.result.small), 'ms');
    figure('  of that: the meals let go by the dialog, alone', await mealsLetGo(contenders.heavy, rounds), 'ms');
  });
});

test.runIf(parts.has('reference'))('the reference foods against the same program without them', async () => {
  // Start-up: the data compiled in, never loaded at a start.
  const runs = knob('FUELOG_BENCH_STARTS', 10);
  const minimumSettleMs = knob('FUELOG_BENCH_SETTLE_MS', 4000);
  const started = await underLoad(() => interleavedStarts(display, runs, minimumSettleMs, ['program', 'withoutReference']));
  heading(`start-up with the reference foods against the program without them: exec → first start's targets.json written, ${runs} interleaved starts each`);
  goal(
    { interaction: 'start-up with the reference foods', atScale: 'reference foods', against: 'none built in', unit: 'ms', goal: 1.02, load: started.load },
    started.result.program.map((s) => s.startUpMs),
    started.result.withoutReference.map((s) => s.startUpMs),
    { paired: true },
  );
  ratio('CPU time used by then, all processes', started.result.program.map(cpuMs), started.result.withoutReference.map(cpuMs), 'ms', { paired: true });
  difference('memory (PSS) once settled after the start', started.result.program.map(pssMiB), started.result.withoutReference.map(pssMiB), 'MiB', { paired: true });
  progress();

  // Memory once the dialog's search has loaded and indexed them, and once the engine has given
  // back what loading used on the way.
  const loads = knob('FUELOG_BENCH_REFERENCE_STARTS', 6);
  const releaseMs = knob('FUELOG_BENCH_RELEASE_MS', 15_000);
  const loaded = await underLoad(() => interleavedLoads(display, loads, minimumSettleMs, releaseMs));
  const memory = (side: WithOrWithout, read: 'processes' | 'released', field: 'pssKiB' | 'ussKiB') =>
    loaded.result[side].map((sample) => totalMiB(sample[read], field));
  heading(
    `memory of all processes, the add-food dialog opened and "${REFERENCE_SEARCH}" searched (the reference foods loaded and indexed, or failing to load), ` +
      `settled (≥ ${minimumSettleMs} ms after the last key, then < 20 ms CPU in a second) and ${releaseMs} ms later, the dialog still open, ${loads} interleaved starts each`,
  );
  difference('memory (PSS) once settled, while the engine still holds what loading used', memory('with', 'processes', 'pssKiB'), memory('without', 'processes', 'pssKiB'), 'MiB', { paired: true });
  goal(
    { interaction: 'memory (PSS), reference foods loaded', atScale: `loaded, searched, ${releaseMs / 1000} s on`, against: 'none built in', unit: 'MiB', goal: 12, load: loaded.load, compare: 'difference' },
    memory('with', 'released', 'pssKiB'),
    memory('without', 'released', 'pssKiB'),
    { paired: true },
  );
  difference('USS (pages of these processes alone), then', memory('with', 'released', 'ussKiB'), memory('without', 'released', 'ussKiB'), 'MiB', { paired: true });
  for (const side of ['with', 'without'] as const) {
    for (const [name, values] of byProcess(loaded.result[side], (s) => s.released, (p) => p.pssKiB / 1024)) {
      figure(`  ${side} the reference foods: ${name} PSS, then`, values, 'MiB');
    }
    figure(`  ${side}: last key → settled`, loaded.result[side].map((s) => s.settleMs), 'ms');
  }
  progress();

  // A keystroke at 10,000 own foods and every reference food against 10 own foods and none.
  const days = { scale: largeDay(10_000, 60), small: largeDay(10, 60) };
  await withContenders(
    days,
    async (pair) => {
      const sides = { scale: 'with', small: 'without' } as const;
      for (const [name, probe] of Object.entries(pair) as Array<[keyof typeof sides, PageProbe]>) {
        await probe.openDialog(mealAddButton(1));
        await probe.page.type('#food-search', 'e');
        // Loaded and indexed (or failed) before any key is measured.
        await referenceSettled(probe, sides[name]);
        probe.focusWindow();
        await probe.key('BackSpace');
      }
      const keyed = await keyRounds(pair);
      heading(
        `one keystroke in "Search Food:", 10,000 foods and the reference foods against 10 foods and the program without them, ${rounds} interleaved rounds of ${KEY_ROUND.length} keys`,
      );
      reportKeys(keyed, { scale: '10,000 foods with the reference foods', small: '10 without' });
      goal(
        { interaction: 'one search keystroke, reference foods', atScale: '10,000 + reference', against: '10, none built in', unit: 'ms', goal: SCALE_GOAL, load: keyed.load },
        second(keyed.result.scale),
        second(keyed.result.small),
      );
      progress();
    },
    { small: withoutReferencePath },
  );
});

/**
 * What closing a dialog costs before anything else changes: the meals are let go as the dialog
 * holds them (ui/modality/inertBackground.ts), their box shown to assistive technology again
 * and each of their controls no longer inert, and the engine computes the style of what
 * changed. Measured alone, each change followed by a forced layout.
 */
async function mealsLetGo(probe: PageProbe, times: number): Promise<number[]> {
  const costs: number[] = [];
  for (let time = 0; time < times; time += 1) {
    costs.push(
      await probe.page.run<number>(
        `const meals = document.querySelector('.meals-container');
         const controls = [...meals.querySelectorAll(arguments[0])];
         meals.setAttribute('aria-hidden', 'true');
         for (const control of controls) control.setAttribute('inert', '');
         void document.body.offsetHeight;
         const start = performance.now();
         meals.removeAttribute('aria-hidden');
         for (const control of controls) control.removeAttribute('inert');
         void document.body.offsetHeight;
         return performance.now() - start;`,
        CONTROLS,
      ),
    );
  }
  return costs;
}
