/**
 * The reference foods' figures: the share of the everyday searches (nutrition/reference/
 * everydayQueries.ts) that find an accepted answer among the first three, beside two simpler
 * ways of searching on the same set; and the script time of loading and indexing the data and
 * of each keystroke's search over all of them. Nothing is asserted about time.
 *
 * The times are taken in fresh processes, one cold start each, with the page's own code built
 * by Vite as the page build builds it (the data's text a string of the script): in JavaScriptCore, the
 * web view's own engine, through its GObject interface (jsc_cold_start.py), and in Node, whose
 * heap figures say what the loaded data hold. Neither is the web view itself: the dialog's
 * figures in the real program come with the dialog. Knobs (environment):
 *
 *   FUELOG_BENCH_REFERENCE_STARTS   cold starts (10)
 */
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, test } from 'vitest';
import { build } from 'vite';
import { EVERYDAY_QUERIES } from '../../nutrition/reference/everydayQueries';
import { referenceCatalogueOf, type ReferenceCatalogue } from '../../nutrition/reference/referenceFoods';
import { foldText } from '../../nutrition/reference/wordForms';
import { figure, heading, line } from '../program/figures';

const starts = Number(process.env.FUELOG_BENCH_REFERENCE_STARTS ?? 10);
const here = fileURLToPath(new URL('.', import.meta.url));
const dataFile = fileURLToPath(new URL('../../nutrition/reference/sr24.tsv', import.meta.url));
let bundleDirectory = '';

/** Builds `entry` as the page build would, minified. */
async function bundle(entry: string, format: 'es' | 'iife', outDir: string): Promise<void> {
  await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      outDir,
      emptyOutDir: true,
      minify: true,
      lib: { entry: join(here, entry), formats: [format], name: 'fuelogReferenceBench', fileName: entry.replace(/\.ts$/, '') },
      rollupOptions: { external: [/^node:/] },
    },
  });
}

beforeAll(async () => {
  bundleDirectory = mkdtempSync(join(tmpdir(), 'fuelog-reference-bench.'));
  await bundle('coldStart.ts', 'es', join(bundleDirectory, 'node'));
  await bundle('engineStart.ts', 'iife', join(bundleDirectory, 'engine'));
});
afterAll(() => {
  if (bundleDirectory !== '') rmSync(bundleDirectory, { recursive: true, force: true });
});

/** The share of the everyday searches whose first three answers hold an accepted one. */
function shareOf(search: (query: string) => string[]): { share: number; missed: string[] } {
  const missed = EVERYDAY_QUERIES.filter(({ query, accepts }) => !search(query).slice(0, 3).some((name) => accepts.test(name))).map(
    ({ query }) => query,
  );
  return { share: 1 - missed.length / EVERYDAY_QUERIES.length, missed };
}

const percent = (share: number) => `${(share * 100).toFixed(1)}%`;

test('search quality on the everyday searches', async () => {
  const catalogue: ReferenceCatalogue = referenceCatalogueOf(readFileSync(dataFile, 'utf8'));
  const names = Array.from({ length: catalogue.size }, (_, position) => catalogue.name(position));
  const folded = names.map(foldText);
  const byName = (a: number, b: number) => (names[a] < names[b] ? -1 : names[a] > names[b] ? 1 : a - b);

  // Each search word the beginning of a word of the name, alphabetical.
  const beginnings = shareOf((query) => {
    const words = foldText(query).split(/\s+/).filter(Boolean);
    return folded
      .map((name, position) => ({ position, words: name.split(/[^a-z0-9]+/) }))
      .filter(({ words: nameWords }) => words.every((word) => nameWords.some((nameWord) => nameWord.startsWith(word))))
      .map(({ position }) => position)
      .sort(byName)
      .map((position) => names[position]);
  });
  // The search text within the name, the name itself first, then names that begin with it.
  const substrings = shareOf((query) => {
    const needle = foldText(query).trim();
    const rank = (name: string) => (name === needle ? 0 : name.startsWith(needle) ? 1 : 2);
    return folded
      .map((name, position) => ({ name, position }))
      .filter(({ name }) => name.includes(needle))
      .sort((a, b) => rank(a.name) - rank(b.name) || a.position - b.position)
      .map(({ position }) => names[position]);
  });
  const ranked = shareOf((query) => catalogue.search(query).map((food) => food.name));

  heading(`reference foods: an accepted answer among the first three, ${EVERYDAY_QUERIES.length} everyday searches`);
  line(`  ${'the ranked search (goal ≥ 90%)'.padEnd(50)} ${percent(ranked.share)}${ranked.share >= 0.9 ? '' : '  (goal NOT met)'}`);
  line(`  ${'  missed'.padEnd(50)} ${ranked.missed.join(', ') || '(none)'}`);
  line(`  ${'words as beginnings, alphabetical'.padEnd(50)} ${percent(beginnings.share)}`);
  line(`  ${'substring, exact and beginning first'.padEnd(50)} ${percent(substrings.share)}`);
});

/** The keystroke figures of cold starts: the first after loading, every later one, each start's slowest. */
function keystrokeFigures(runs: ReadonlyArray<{ keystrokeMs: number[] }>): void {
  figure('first keystroke (goal ≤ 16 ms, own foods too)', runs.map((run) => run.keystrokeMs[0]), 'ms');
  figure(`every later keystroke (${runs[0].keystrokeMs.length} a start)`, runs.flatMap((run) => run.keystrokeMs.slice(1)), 'ms');
  figure('  the slowest keystroke of each start', runs.map((run) => Math.max(...run.keystrokeMs)), 'ms');
}

test('loading, indexing and each keystroke in JavaScriptCore, script time in fresh processes', () => {
  const runs = Array.from({ length: starts }, () => {
    const output = execFileSync(join(here, 'jsc_cold_start.py'), [join(bundleDirectory, 'engine', 'engineStart.iife.js')], {
      input: '',
      encoding: 'utf8',
    });
    return JSON.parse(output) as { foods: number; evaluateMs: number; indexMs: number; keystrokeMs: number[] };
  });
  const size = statSync(dataFile).size;
  heading(`reference foods in JavaScriptCore: ${runs[0].foods} foods, ${(size / 2 ** 20).toFixed(2)} MiB of data, ${starts} cold starts`);
  figure('the script evaluated (the text a string of it)', runs.map((run) => run.evaluateMs), 'ms');
  figure('read into columns, checked and indexed', runs.map((run) => run.indexMs), 'ms');
  figure('ready after first need, both (goal ≤ 150 ms)', runs.map((run) => run.evaluateMs + run.indexMs), 'ms');
  keystrokeFigures(runs);
});

test('loading, indexing and each keystroke in Node, and the heap the data hold', () => {
  const runs = Array.from({ length: starts }, () => {
    const output = execFileSync(process.execPath, ['--expose-gc', join(bundleDirectory, 'node', 'coldStart.js')], {
      input: '',
      encoding: 'utf8',
    });
    return JSON.parse(output) as { loadMs: number; heapMiB: number; keystrokeMs: number[]; foods: number };
  });
  heading(`reference foods in Node: ${starts} cold starts`);
  figure('imported, checked and indexed', runs.map((run) => run.loadMs), 'ms');
  figure('JS heap held by the loaded, indexed data', runs.map((run) => run.heapMiB), 'MiB');
  keystrokeFigures(runs);
});
