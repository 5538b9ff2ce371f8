/**
 * How the real-program benchmark reports: every figure as its median with its spread (the
 * lowest and highest sample, and the middle half), and every comparison as a ratio against a
 * baseline measured in the same go. On a shared two-core machine single samples say little;
 * interleaved runs and ratios of medians are what compare, and the machine's load average is
 * printed beside each, since a comparison made under a load of twenty says less than one made
 * at rest. The goals end up in one table (printGoals), with the store's save among them.
 */
import { existsSync, readFileSync } from 'node:fs';

export interface Summary {
  n: number;
  median: number;
  low: number;
  high: number;
  /** The 25th and 75th percentiles. */
  q1: number;
  q3: number;
}

function quantile(sorted: readonly number[], q: number): number {
  const position = (sorted.length - 1) * q;
  const below = Math.floor(position);
  const above = Math.ceil(position);
  return sorted[below] + (sorted[above] - sorted[below]) * (position - below);
}

export function summarize(samples: readonly number[]): Summary {
  if (samples.length === 0) throw new Error('no samples to summarize');
  const sorted = [...samples].sort((a, b) => a - b);
  return {
    n: sorted.length,
    median: quantile(sorted, 0.5),
    low: sorted[0],
    high: sorted[sorted.length - 1],
    q1: quantile(sorted, 0.25),
    q3: quantile(sorted, 0.75),
  };
}

export type Unit = 'ms' | 'MiB' | 'x';

function format(value: number, unit: Unit): string {
  if (unit === 'x') return `${value.toFixed(2)}x`;
  if (unit === 'MiB') return `${value.toFixed(1)} MiB`;
  return value >= 100 ? `${value.toFixed(0)} ms` : `${value.toFixed(1)} ms`;
}

/** "median 12.3 ms (middle half 11.0–13.1, range 10.2–20.4, n=10)". */
export function describe(summary: Summary, unit: Unit): string {
  const q = (value: number) => format(value, unit).replace(/ .*$/, '').replace(/x$/, '');
  return (
    `median ${format(summary.median, unit)} ` +
    `(middle half ${q(summary.q1)}–${q(summary.q3)}, range ${q(summary.low)}–${q(summary.high)}, n=${summary.n})`
  );
}

export function line(text = ''): void {
  process.stdout.write(`${text}\n`);
}

export function heading(text: string): void {
  line();
  line(`== ${text}`);
}

/** One figure: its name padded to a column, then its summary. */
export function figure(name: string, samples: readonly number[], unit: Unit): Summary {
  const summary = summarize(samples);
  line(`  ${name.padEnd(50)} ${describe(summary, unit)}`);
  return summary;
}

/**
 * A figure against its baseline: both summaries, the ratio of their medians and, for runs that
 * were paired (interleaved one by one), the spread of the pairs' own ratios.
 */
export function ratio(
  name: string,
  measured: readonly number[],
  baseline: readonly number[],
  unit: Unit,
  options: { paired?: boolean; goal?: number } = {},
): number {
  const of = figure(name, measured, unit);
  const base = figure('  baseline', baseline, unit);
  const value = of.median / base.median;
  let text = `  ${'  ratio of medians'.padEnd(50)} ${format(value, 'x')}`;
  if (options.paired && measured.length === baseline.length) {
    const pairs = summarize(measured.map((sample, index) => sample / baseline[index]));
    text += `; ratios of the pairs ${describe(pairs, 'x')}`;
  }
  if (options.goal !== undefined) text += `; goal ≤ ${options.goal.toFixed(2)}x`;
  line(text);
  return value;
}

const signed = (value: number, unit: Unit) => `${value < 0 ? '−' : '+'}${format(Math.abs(value), unit)}`;

/** A figure against its baseline as `ratio` gives it, but compared by how far it lies above it. */
export function difference(
  name: string,
  measured: readonly number[],
  baseline: readonly number[],
  unit: Unit,
  options: { paired?: boolean; goal?: number } = {},
): number {
  const of = figure(name, measured, unit);
  const base = figure('  baseline', baseline, unit);
  const value = of.median - base.median;
  let text = `  ${'  difference of medians'.padEnd(50)} ${signed(value, unit)}`;
  if (options.paired && measured.length === baseline.length) {
    const pairs = summarize(measured.map((sample, index) => sample - baseline[index]));
    text += `; differences of the pairs ${describe(pairs, unit)}`;
  }
  if (options.goal !== undefined) text += `; goal ≤ ${signed(options.goal, unit)}`;
  line(text);
  return value;
}

/** The machine's load average over the last minute. */
export function loadAverage(): number {
  return Number(readFileSync('/proc/loadavg', 'utf8').split(' ')[0]);
}

/** A figure's load: the load average as its measuring began and as it ended. */
export interface Load {
  before: number;
  after: number;
}

export async function underLoad<T>(measure: () => Promise<T>): Promise<{ result: T; load: Load }> {
  const before = loadAverage();
  const result = await measure();
  return { result, load: { before, after: loadAverage() } };
}

const loadText = (load: Load) => `${load.before.toFixed(1)}→${load.after.toFixed(1)}`;

/**
 * One row of the goals: an interaction's median at scale, its twin's, and the goal for their
 * ratio, or (`compare: 'difference'`) for how far the first lies above the second, in the unit.
 */
export interface GoalRow {
  interaction: string;
  atScale: string;
  against: string;
  scale: number;
  twin: number;
  unit: Unit;
  n: number;
  goal: number;
  load: Load;
  compare?: 'ratio' | 'difference';
  /**
   * A difference of paired samples: the median of the pairs' own differences, which the table
   * shows in place of the difference of the medians. PSS drifts by tens of MiB between starts
   * a minute apart as other programs on the machine map the same libraries and the engine's
   * collector runs at other moments; the two starts of a pair see the same machine.
   */
  pairedDifference?: number;
}

const goalRows: GoalRow[] = [];

/**
 * A goal's figure against its twin: both printed as `ratio` prints them, with the load beside
 * them, and kept for the table of goals.
 */
export function goal(
  row: Omit<GoalRow, 'scale' | 'twin' | 'n'>,
  scale: readonly number[],
  twin: readonly number[],
  options: { paired?: boolean } = {},
): void {
  if (row.compare === 'difference') difference(row.interaction, scale, twin, row.unit, { ...options, goal: row.goal });
  else ratio(row.interaction, scale, twin, row.unit, { ...options, goal: row.goal });
  line(`  ${'  load average (1 min) before → after'.padEnd(50)} ${loadText(row.load)}`);
  const pairedDifference =
    row.compare === 'difference' && options.paired && scale.length === twin.length
      ? summarize(scale.map((sample, index) => sample - twin[index])).median
      : undefined;
  goalRows.push({
    ...row,
    scale: summarize(scale).median,
    twin: summarize(twin).median,
    n: Math.min(scale.length, twin.length),
    pairedDifference,
  });
}

/** Rows that another benchmark of the same run left in `path` (one JSON object per line). */
export function rowsFrom(path: string | undefined): GoalRow[] {
  if (path === undefined || !existsSync(path)) return [];
  return readFileSync(path, 'utf8')
    .split('\n')
    .filter((text) => text.trim() !== '')
    .map((text) => JSON.parse(text) as GoalRow);
}

/**
 * The table of goals: every row with its twin, their ratio (or difference, of the pairs where
 * they were paired), the goal and the load it was measured under.
 */
export function printGoals(earlier: readonly GoalRow[]): void {
  const rows = [...earlier, ...goalRows];
  if (rows.length === 0) return;
  heading('the goals: medians, each against its twin measured in the same run');
  const header = ['interaction', 'at scale', 'against', 'median', 'its twin', 'ratio or +', 'goal', 'met', 'n', 'load avg'];
  const cells = rows.map((row) => {
    const byDifference = row.compare === 'difference';
    const value = byDifference ? (row.pairedDifference ?? row.scale - row.twin) : row.scale / row.twin;
    return [
      row.interaction,
      row.atScale,
      row.against,
      format(row.scale, row.unit),
      format(row.twin, row.unit),
      byDifference ? `${signed(value, row.unit)}${row.pairedDifference === undefined ? '' : ' (pairs)'}` : format(value, 'x'),
      `≤ ${byDifference ? signed(row.goal, row.unit) : format(row.goal, 'x')}`,
      value <= row.goal ? 'yes' : 'NO',
      String(row.n),
      loadText(row.load),
    ];
  });
  const widths = header.map((title, column) => Math.max(title.length, ...cells.map((row) => row[column].length)));
  const print = (row: string[]) => line(`  ${row.map((cell, column) => cell.padEnd(widths[column])).join('  ')}`.trimEnd());
  print(header);
  for (const row of cells) print(row);
}
