/**
 * What the reference foods cost the real program, each against the same program built without
 * their data file (build/fuelog_without_reference, see bench/CMakeLists.txt), which fails to
 * load them as it would damaged data and says so in one line of the add-food dialog:
 *
 * - memory once they are loaded and indexed: the add-food dialog opened and a search typed on
 *   both, read once the start has settled (startUp.ts), so that the baseline has done
 *   everything but hold the reference foods; and read again `releaseMs` later, the dialog still
 *   open and nothing done: what loading used on the way (the optimising compilers' memory, the
 *   garbage of the reading) the engine gives back over some seconds, and what is left then is
 *   what the program holds for as long as it runs;
 * - the search's first reference results, or the line that says there are none, as the state
 *   each contender must be in before it is measured: a baseline that loaded the data after all,
 *   or a program that did not, would compare nothing.
 */
import { performance } from 'node:perf_hooks';
import { type Display, programPath } from '../../testing/program/harness';
import { largeDay } from './largeDay';
import { mealAddButton, startOnDay, type PageProbe } from './pageLatency';
import { treeMemory, type ProcessMemory } from './processMemory';
import { settled, sleep, withoutReferencePath } from './startUp';

export type WithOrWithout = 'with' | 'without';

export const referenceProgram: Record<WithOrWithout, string> = { with: programPath, without: withoutReferencePath };

/** The search the dialog is given: a word that lists own foods and reference foods alike. */
export const REFERENCE_SEARCH = 'egg';

/**
 * Waits until the search of the open dialog shows reference results (`with`) or the line that
 * they could not be loaded (`without`), and fails when it shows the other.
 */
export async function referenceSettled(probe: PageProbe, side: WithOrWithout): Promise<void> {
  const shown = await probe.page.waitFor<string>(
    'the reference results or the line that they could not be loaded',
    `if (document.querySelector('.reference-food-item')) return 'results';
     if (document.querySelector('.reference-foods-fault')) return 'fault';
     return null;`,
  );
  const expected = side === 'with' ? 'results' : 'fault';
  if (shown !== expected) {
    throw new Error(`the program ${side} the reference foods showed ${shown === 'results' ? 'reference results' : 'the load failing'}`);
  }
}

export interface LoadedSample {
  /** Once settled. */
  processes: ProcessMemory[];
  /** `releaseMs` after that. */
  released: ProcessMemory[];
  /** From the search's last key until the tree was quiet. */
  settleMs: number;
}

/** One start on a handful of foods: the dialog opened, the search typed, memory once settled and later. */
async function loadedOnce(display: Display, side: WithOrWithout, minimumSettleMs: number, releaseMs: number): Promise<LoadedSample> {
  const probe = await startOnDay(display, largeDay(10, 4), referenceProgram[side]);
  try {
    await probe.openDialog(mealAddButton(1));
    await probe.page.type('#food-search', REFERENCE_SEARCH);
    const typed = performance.now();
    await referenceSettled(probe, side);
    const pid = probe.app.program.pid!;
    const quiet = await settled(pid, typed, minimumSettleMs);
    const processes = treeMemory(pid);
    await sleep(releaseMs);
    return { processes, released: treeMemory(pid), settleMs: quiet - typed };
  } finally {
    await probe.app.dispose();
  }
}

/** `runs` starts of each, interleaved and the order reversed every other run. */
export async function interleavedLoads(
  display: Display,
  runs: number,
  minimumSettleMs: number,
  releaseMs: number,
): Promise<Record<WithOrWithout, LoadedSample[]>> {
  const samples: Record<WithOrWithout, LoadedSample[]> = { with: [], without: [] };
  for (let run = 0; run < runs; run += 1) {
    const order: WithOrWithout[] = run % 2 === 0 ? ['with', 'without'] : ['without', 'with'];
    for (const side of order) samples[side].push(await loadedOnce(display, side, minimumSettleMs, releaseMs));
  }
  return samples;
}
