/**
 * The same interaction measured on large data and on a handful of records: each contender is a
 * program of its own on a display of its own, started side by side, and the measures take turns
 * round by round, the order reversed every other round, so that a slow stretch of the shared
 * machine falls on all of them alike.
 */
import { startDisplay, type Display } from '../../testing/program/harness';
import type { LargeDay } from './largeDay';
import { startOnDay, type PageProbe } from './pageLatency';

export type Contenders<K extends string> = Record<K, PageProbe>;

/**
 * One program per day, each on a display of its own; `use` runs with them all, and they end
 * after. `programs` names another build of the program for some of them.
 */
export async function withContenders<K extends string, R>(
  days: Record<K, LargeDay>,
  use: (contenders: Contenders<K>) => Promise<R>,
  programs: Partial<Record<K, string>> = {},
): Promise<R> {
  const displays: Display[] = [];
  const probes: PageProbe[] = [];
  try {
    const contenders = {} as Contenders<K>;
    for (const name of Object.keys(days) as K[]) {
      const display = await startDisplay();
      displays.push(display);
      contenders[name] = await startOnDay(display, days[name], programs[name]);
      probes.push(contenders[name]);
    }
    return await use(contenders);
  } finally {
    for (const probe of probes) await probe.app.dispose();
    for (const display of displays) display.stop();
  }
}

/**
 * `rounds` measures of each contender, taking turns; each measure gives one sample or several.
 * A round before them is not counted: it pays for what a run pays once (the interaction's code
 * compiled, its styles first matched), which would otherwise fall on one round of a few.
 */
export async function interleaved<K extends string, T>(
  rounds: number,
  contenders: Contenders<K>,
  measure: (probe: PageProbe, name: K) => Promise<T | T[]>,
): Promise<Record<K, T[]>> {
  const names = Object.keys(contenders) as K[];
  const samples = Object.fromEntries(names.map((name) => [name, [] as T[]])) as Record<K, T[]>;
  for (const name of names) await measure(contenders[name], name);
  for (let round = 0; round < rounds; round += 1) {
    const order = round % 2 === 0 ? names : [...names].reverse();
    for (const name of order) {
      const measured = await measure(contenders[name], name);
      samples[name].push(...(Array.isArray(measured) ? measured : [measured]));
    }
  }
  return samples;
}
