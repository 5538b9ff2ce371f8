/**
 * The program's process: where it is, the environment of one start (its own home, data
 * directory and ports), and its life from spawn to exit status.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { chownSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { poll } from './poll';
import type { Display } from './xDisplay';

export const repositoryRoot = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
export const programPath = process.env.FUELOG_BINARY ?? join(repositoryRoot, 'build/fuelog');
export const applicationId = 'org.fuelog.Fuelog';
export const rootOrigin = 'fuelog://app';

// What GLib prints when a GTK or GObject call was given an object that is gone or wrong.
export const gtkComplaint = /-(CRITICAL|WARNING) \*\*/;

export interface ExitResult {
  code: number | null;
  signal: NodeJS.Signals | null;
  stderr: string;
}

export interface SpawnOptions {
  /** The program to start; programPath when left out (an installed copy, for instance). */
  program?: string;
  /** null: no DISPLAY and no WAYLAND_DISPLAY at all. */
  display: Display | null;
  /** The home directory; a fresh temporary one when left out. */
  home?: string;
  /** A D-Bus session bus address; by default an address that cannot connect (no bus). */
  sessionBus?: string;
  /** WEBKIT_INSPECTOR_SERVER port, so that WebKitWebDriver can connect. */
  inspectorPort?: number;
  /** Further environment variables of this start (XDG_DATA_DIRS for an installed copy). */
  environment?: Record<string, string>;
  /**
   * Runs the program as a user whose file permissions are enforced. Run as root, the tests
   * start it as `nobody` (with setpriv) and give that user its home; as anyone else, as they are.
   */
  unprivileged?: boolean;
}

/** The user that root's tests run an unprivileged program as. */
const unprivilegedUser = { uid: 65534, gid: 65534 };

/** Whether this process runs as root, whose reads and writes no permission bit stops. */
const runningAsRoot = process.getuid?.() === 0;

/** Hands everything under `path` to the unprivileged user. */
function giveToUnprivilegedUser(path: string): void {
  const give = (entry: string) => {
    chownSync(entry, unprivilegedUser.uid, unprivilegedUser.gid);
    if (statSync(entry).isDirectory()) for (const name of readdirSync(entry)) give(join(entry, name));
  };
  give(path);
}

/**
 * A fresh home directory, with `dataFiles` (path inside the data directory to content, e.g.
 * 'foods.json' or 'backups/2026-03-14/foods.json') already in the program's data directory:
 * pass it as `home` to start the program on prepared data.
 */
export function makeHome(dataFiles: Record<string, string | Buffer> = {}): string {
  const home = mkdtempSync(join(tmpdir(), 'fuelog-e2e-'));
  const dataDirectory = join(home, 'data', applicationId);
  for (const [name, content] of Object.entries(dataFiles)) {
    const path = join(dataDirectory, name);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, content);
  }
  return home;
}

/**
 * The environment of one start: HOME and the XDG directories inside `home`, the display (or
 * none), the session bus (by default one that cannot be reached) and the inspector port. The
 * host's debug lines are on, so that a test can wait for what the host says it did.
 */
export function programEnvironment(options: SpawnOptions & { home: string }): NodeJS.ProcessEnv {
  const runtimeDirectory = join(options.home, 'runtime');
  mkdirSync(runtimeDirectory, { recursive: true, mode: 0o700 });
  const env: NodeJS.ProcessEnv = { ...process.env };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'WEBKIT_INSPECTOR_SERVER', 'DBUS_SESSION_BUS_ADDRESS']) {
    delete env[name];
  }
  Object.assign(env, {
    HOME: options.home,
    XDG_DATA_HOME: join(options.home, 'data'),
    XDG_RUNTIME_DIR: runtimeDirectory,
    DBUS_SESSION_BUS_ADDRESS: options.sessionBus ?? `unix:path=${join(runtimeDirectory, 'no-bus')}`,
    // No accessibility bus under Xvfb; keeps GTK from looking for one.
    GTK_A11Y: 'none',
    G_MESSAGES_DEBUG: 'fuelog',
  });
  if (options.display) env.DISPLAY = options.display.name;
  if (options.inspectorPort) env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${options.inspectorPort}`;
  Object.assign(env, options.environment);
  return env;
}

export class ProgramProcess {
  readonly home: string;
  readonly dataDirectory: string;
  readonly exited: Promise<ExitResult>;
  stderr = '';
  /** Standard output: where GLib writes the host's debug lines. */
  stdout = '';
  private readonly child: ChildProcess;
  private exitResult: ExitResult | undefined;

  constructor(options: SpawnOptions) {
    this.home = options.home ?? makeHome();
    this.dataDirectory = join(this.home, 'data', applicationId);

    const env = programEnvironment({ ...options, home: this.home });
    const program = options.program ?? programPath;
    const asRootsStandIn = options.unprivileged === true && runningAsRoot;
    if (asRootsStandIn) giveToUnprivilegedUser(this.home);
    // setpriv executes the program in its own process, so the process's id is the program's.
    const [command, args] = asRootsStandIn
      ? ['setpriv', [`--reuid=${unprivilegedUser.uid}`, `--regid=${unprivilegedUser.gid}`, '--clear-groups', '--', program]]
      : [program, []];
    this.child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    this.child.stdout?.on('data', (chunk: Buffer) => (this.stdout += chunk.toString()));
    this.child.stderr?.on('data', (chunk: Buffer) => (this.stderr += chunk.toString()));
    this.exited = new Promise((done) => {
      this.child.once('exit', (code, signal) => {
        this.exitResult = { code, signal, stderr: this.stderr };
        done(this.exitResult);
      });
    });
  }

  get pid(): number | undefined {
    return this.child.pid;
  }

  get running(): boolean {
    return this.exitResult === undefined;
  }

  /** Sends `signal` and waits for the end. */
  async stop(signal: NodeJS.Signals = 'SIGTERM', timeoutMs = 20_000): Promise<ExitResult> {
    if (this.running) this.child.kill(signal);
    return this.waitForExit(timeoutMs);
  }

  async waitForExit(timeoutMs = 20_000): Promise<ExitResult> {
    let timer: NodeJS.Timeout | undefined;
    const timeout = new Promise<never>((_, fail) => {
      timer = setTimeout(() => fail(new Error(`the program did not end within ${timeoutMs} ms`)), timeoutMs);
    });
    try {
      return await Promise.race([this.exited, timeout]);
    } finally {
      clearTimeout(timer);
    }
  }

  /** The lines of the host's log so far (its debug lines are on) that match `pattern`. */
  logLines(pattern: RegExp): string[] {
    return `${this.stdout}\n${this.stderr}`.split('\n').filter((line) => pattern.test(line));
  }

  /** Waits until the host's log holds `count` lines matching `pattern`, and answers them. */
  async logged(pattern: RegExp, count = 1): Promise<string[]> {
    return poll(`${count} line(s) matching ${pattern} in the program's log`, () => {
      const lines = this.logLines(pattern);
      return lines.length >= count ? lines : undefined;
    });
  }

  /** The bytes of a file in the data directory, or null when it does not exist. */
  readDataFile(name: string): Buffer | null {
    const path = join(this.dataDirectory, name);
    return existsSync(path) ? readFileSync(path) : null;
  }

  /** Kills the program if it still runs; the home directory stays unless `removeHome`. */
  async kill(): Promise<void> {
    if (this.running) {
      this.child.kill('SIGKILL');
      await this.exited;
    }
  }

  removeHome(): void {
    rmSync(this.home, { recursive: true, force: true });
  }
}

export function spawnProgram(options: SpawnOptions): ProgramProcess {
  return new ProgramProcess(options);
}
