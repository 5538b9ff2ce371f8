/**
 * One cold start of the reference foods, run in a fresh process by reference.measure.ts: the
 * data module imported as the page imports it, checked and indexed, then every keystroke of
 * the everyday searches typed letter by letter. It prints one JSON line of its timings.
 */
import { performance } from 'node:perf_hooks';
import { EVERYDAY_QUERIES } from '../../nutrition/reference/everydayQueries';
import { loadReferenceFoods } from '../../nutrition/reference/referenceFoods';

declare const gc: (() => void) | undefined;

const heapMiB = () => {
  if (typeof gc === 'function') gc();
  return process.memoryUsage().heapUsed / 2 ** 20;
};

export async function coldStart(): Promise<void> {
  const heapBefore = heapMiB();
  const began = performance.now();
  const catalogue = await loadReferenceFoods();
  const loadMs = performance.now() - began;
  const heapAfter = heapMiB();

  const keystrokes = EVERYDAY_QUERIES.flatMap(({ query }) => Array.from(query, (_, typed) => query.slice(0, typed + 1)));
  const keystrokeMs = keystrokes.map((text) => {
    const start = performance.now();
    catalogue.search(text);
    return performance.now() - start;
  });
  process.stdout.write(`${JSON.stringify({ loadMs, heapMiB: heapAfter - heapBefore, keystrokeMs, foods: catalogue.size })}\n`);
}

await coldStart();
