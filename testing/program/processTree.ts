/**
 * The processes a program has started, found through /proc. WebKit's helper processes are the
 * program's children, or its grandchildren when they run inside the sandbox, so the whole tree
 * below the program is walked.
 */
import { readdirSync, readFileSync } from 'node:fs';
import { basename } from 'node:path';

function readOrEmpty(path: string): string {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return ''; // the process has ended meanwhile
  }
}

/** Every live process below `pid`, children before their own children. */
export function descendants(pid: number): number[] {
  const found: number[] = [];
  const waiting = [pid];
  while (waiting.length > 0) {
    const parent = waiting.shift()!;
    let tasks: string[] = [];
    try {
      tasks = readdirSync(`/proc/${parent}/task`);
    } catch {
      continue;
    }
    for (const task of tasks) {
      for (const child of readOrEmpty(`/proc/${parent}/task/${task}/children`).split(' ').filter(Boolean)) {
        found.push(Number(child));
        waiting.push(Number(child));
      }
    }
  }
  return found;
}

/** The file name the process was started as (its argv[0]); empty for a process that has ended. */
export function programName(pid: number): string {
  const [first = ''] = readOrEmpty(`/proc/${pid}/cmdline`).split('\0');
  return basename(first);
}

/** The processes below `pid` started as `name`. */
export function descendantsNamed(pid: number, name: string): number[] {
  return descendants(pid).filter((child) => programName(child) === name);
}
