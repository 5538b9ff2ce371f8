/**
 * Start-up and memory of the real program against the floor (bench/web_floor.cpp), runs
 * interleaved one by one, each on a fresh home, with the environment the end-to-end tests give
 * a start (its own X display, no session bus, no accessibility bus) and no WebDriver.
 *
 * Start-up is exec → the end point, seen from outside as a file appearing: for the program the
 * first start's targets.json (the last of the three files the page's start-up writes, after its
 * script has run and the store has saved foods.json and meals.json); for the floor the marker
 * file that it creates when its page's one message reaches the host.
 *
 * Memory is read once the start has settled: no sooner than `minimumSettleMs` after the end
 * point, and then once the process tree has used less than 20 ms of CPU in the last second (at
 * most 30 s after the end point). A fixed delay would read the program in the middle of
 * whatever it still draws after start-up (the scrollbar that fades out, the first frames),
 * which on a busy machine ends at a different time in every run.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import {
  applicationId,
  type Display,
  GiveUp,
  makeHome,
  poll,
  programEnvironment,
  programPath,
  repositoryRoot,
} from '../../testing/program/harness';
import {
  processTree,
  totalCpuMs,
  totalMiB,
  treeCpu,
  treeMemory,
  type ProcessCpu,
  type ProcessMemory,
} from './processMemory';

export const floorPath = process.env.FUELOG_FLOOR_BINARY ?? join(repositoryRoot, 'build/bench/fuelog_web_floor');
/** The same program without its reference foods' data file (bench/CMakeLists.txt). */
export const withoutReferencePath =
  process.env.FUELOG_WITHOUT_REFERENCE_BINARY ?? join(repositoryRoot, 'build/fuelog_without_reference');

/** The program, the floor, or the program built without its reference foods. */
export type Contender = 'program' | 'floor' | 'withoutReference';

const binaryOf: Record<Contender, string> = { program: programPath, floor: floorPath, withoutReference: withoutReferencePath };

export interface StartSample {
  startUpMs: number;
  /** CPU time of the process tree at the end point: the work the start took. */
  cpu: ProcessCpu[];
  /** From the end point until the tree was quiet. */
  settleMs: number;
  /** CPU time the tree used from the end point until it was quiet. */
  cpuAfterEndPointMs: number;
  processes: ProcessMemory[];
}

export const sleep = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));
const ended = (child: ChildProcess) => child.exitCode !== null || child.signalCode !== null;

/** Polls for `path` every 2 ms; fails when the process ends first or after `timeoutMs`. */
function fileAppears(path: string, child: ChildProcess, stderr: () => string, timeoutMs: number): Promise<number> {
  return poll(
    `${path} to appear`,
    () => {
      if (existsSync(path)) return performance.now();
      if (ended(child)) throw new GiveUp(`${path} never appeared: the process ended (${child.exitCode ?? child.signalCode}): ${stderr()}`);
      return undefined;
    },
    { timeoutMs, intervalMs: 2 },
  );
}

const QUIET_CPU_MS = 20;
const QUIET_WINDOW_MS = 1000;
const SETTLE_LIMIT_MS = 30_000;

/** Waits until the tree under `pid` is quiet (see the file's comment); answers when that was. */
export async function settled(pid: number, since: number, minimumMs: number): Promise<number> {
  await sleep(Math.max(0, since + minimumMs - performance.now()));
  let before = totalCpuMs(treeCpu(pid));
  for (;;) {
    await sleep(QUIET_WINDOW_MS);
    const now = totalCpuMs(treeCpu(pid));
    if (now - before < QUIET_CPU_MS || performance.now() - since > SETTLE_LIMIT_MS) return performance.now();
    before = now;
  }
}

const alive = (pid: number) => existsSync(`/proc/${pid}`);

/**
 * Ends the process and waits until the processes it started have gone too, so that none of
 * them is still at work (or writing into the home) when the next start is measured.
 */
export async function stop(child: ChildProcess): Promise<void> {
  const tree = processTree(child.pid!);
  if (!ended(child)) {
    const exited = new Promise<void>((done) => child.once('exit', () => done()));
    child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 20_000);
    await exited;
    clearTimeout(timer);
  }
  const deadline = performance.now() + 20_000;
  while (tree.some(alive)) {
    if (performance.now() > deadline) {
      for (const pid of tree.filter(alive)) process.kill(pid, 'SIGKILL');
      break;
    }
    await sleep(20);
  }
}

/** One start of `contender` on a fresh home: time to its end point, then memory once settled. */
export async function startOnce(
  contender: Contender,
  display: Display,
  minimumSettleMs: number,
): Promise<StartSample> {
  const binary = binaryOf[contender];
  const isFloor = contender === 'floor';
  const home = makeHome();
  const env = programEnvironment({ display, home });
  // A user's start logs nothing; the tests' debug lines would be work the floor does not do.
  delete env.G_MESSAGES_DEBUG;
  const endPoint = isFloor ? join(home, 'floor-started') : join(home, 'data', applicationId, 'targets.json');
  let stderr = '';
  const started = performance.now();
  const child = spawn(binary, isFloor ? [endPoint] : [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  child.stderr?.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  try {
    const reached = await fileAppears(endPoint, child, () => stderr, 60_000);
    const cpu = treeCpu(child.pid!);
    const quiet = await settled(child.pid!, reached, minimumSettleMs);
    return {
      startUpMs: reached - started,
      cpu,
      settleMs: quiet - reached,
      cpuAfterEndPointMs: totalCpuMs(treeCpu(child.pid!)) - totalCpuMs(cpu),
      processes: treeMemory(child.pid!),
    };
  } finally {
    await stop(child);
    rmSync(home, { recursive: true, force: true, maxRetries: 5 });
  }
}

/**
 * `runs` starts of each, interleaved: the first contender then the second (by default the
 * program and the floor), then the other way round, and so on, so that a slow stretch of the
 * shared machine falls on both alike.
 */
export async function interleavedStarts<C extends Contender = 'program' | 'floor'>(
  display: Display,
  runs: number,
  minimumSettleMs: number,
  contenders: readonly [C, C] = ['program', 'floor'] as unknown as [C, C],
): Promise<Record<C, StartSample[]>> {
  const [first, second] = contenders;
  const samples = { [first]: [], [second]: [] } as unknown as Record<C, StartSample[]>;
  for (let run = 0; run < runs; run += 1) {
    const order = run % 2 === 0 ? [first, second] : [second, first];
    for (const contender of order) samples[contender].push(await startOnce(contender, display, minimumSettleMs));
  }
  return samples;
}

export const pssMiB = (sample: StartSample) => totalMiB(sample.processes, 'pssKiB');
export const ussMiB = (sample: StartSample) => totalMiB(sample.processes, 'ussKiB');
export const cpuMs = (sample: StartSample) => totalCpuMs(sample.cpu);

/** One list of values per kind of process (by name) over the samples, summed within a sample. */
export function byProcess<S, T extends { name: string }>(
  samples: readonly S[],
  pick: (sample: S) => readonly T[],
  value: (item: T) => number,
): Map<string, number[]> {
  const lists = new Map<string, number[]>();
  for (const sample of samples) {
    const sums = new Map<string, number>();
    for (const item of pick(sample)) sums.set(item.name, (sums.get(item.name) ?? 0) + value(item));
    for (const [name, sum] of sums) lists.set(name, [...(lists.get(name) ?? []), sum]);
  }
  return lists;
}
