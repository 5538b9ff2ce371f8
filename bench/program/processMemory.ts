/**
 * What a program and the processes it started hold and have used: memory as PSS (each shared
 * page counted in part, so that it adds up across processes) and USS, and CPU time. WebKit's
 * web and network processes are descendants of the program, so the tree under its pid holds
 * all of them.
 */
import { readFileSync } from 'node:fs';
import { descendants } from '../../testing/program/harness';

/** The pid's own process first, then every process below it. */
export function processTree(root: number): number[] {
  return [root, ...descendants(root)];
}

// WebKit's helper processes by their short names in /proc.
const KNOWN_NAMES: Record<string, string> = {
  WebKitWebProces: 'web process',
  WebKitNetworkPr: 'network process',
};

/** "UI process" for the root of the tree, the kind of WebKit process, or the process's own name. */
function processName(pid: number, root: number, comm: string): string {
  if (pid === root) return 'UI process';
  return KNOWN_NAMES[comm] ?? comm;
}

export interface ProcessMemory {
  pid: number;
  name: string;
  pssKiB: number;
  /**
   * The pages only this process maps (USS). PSS also gives each process a share of the
   * libraries it maps, and that share shrinks as other processes on the machine map the same
   * libraries (other web views, other tests), so on a shared machine USS is the steadier figure.
   */
  ussKiB: number;
}

/** Memory of every process of the tree under `root` (processes that ended meanwhile are left out). */
export function treeMemory(root: number): ProcessMemory[] {
  const found: ProcessMemory[] = [];
  const field = (rollup: string, name: string) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? NaN);
  for (const pid of processTree(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const name = processName(pid, root, readFileSync(`/proc/${pid}/comm`, 'utf8').trim());
      const pssKiB = field(rollup, 'Pss');
      const ussKiB = field(rollup, 'Private_Clean') + field(rollup, 'Private_Dirty');
      if (Number.isFinite(pssKiB) && Number.isFinite(ussKiB)) found.push({ pid, name, pssKiB, ussKiB });
    } catch {
      // ended while we looked
    }
  }
  return found;
}

export function totalMiB(memory: readonly ProcessMemory[], kind: 'pssKiB' | 'ussKiB'): number {
  return memory.reduce((sum, process) => sum + process[kind], 0) / 1024;
}

const TICKS_PER_SECOND = 100; // USER_HZ on Linux

export interface ProcessCpu {
  pid: number;
  name: string;
  cpuMs: number;
}

/**
 * CPU time (user and system, all threads) each process of the tree has used so far. On a busy
 * machine this says more about the work a start does than the time it takes.
 */
export function treeCpu(root: number): ProcessCpu[] {
  const found: ProcessCpu[] = [];
  for (const pid of processTree(root)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const name = processName(pid, root, stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      // utime and stime: the 14th and 15th fields of the line, the 12th and 13th after the name.
      const ticks = Number(fields[11]) + Number(fields[12]);
      found.push({ pid, name, cpuMs: (ticks * 1000) / TICKS_PER_SECOND });
    } catch {
      // ended while we looked
    }
  }
  return found;
}

export function totalCpuMs(cpu: readonly ProcessCpu[]): number {
  return cpu.reduce((sum, process) => sum + process.cpuMs, 0);
}
