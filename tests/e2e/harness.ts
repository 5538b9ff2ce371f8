/**
 * Drives the real program (build/fuelog, or $FUELOG_BINARY) in a virtual X server through
 * WebKitWebDriver, for end-to-end tests.
 *
 *   const display = await startDisplay();             // one Xvfb per test file
 *   const app = await startProgram({ display });      // fresh HOME and XDG_DATA_HOME, a session
 *   const shared = shareOneProgram();                 // or both for a whole file: shared.app
 *   await app.session.execute('return document.title');
 *   await app.session.executeAsync('const done = arguments[arguments.length - 1]; done(1)');
 *   await app.invoke('store.load', { path: 'foods.json' });   // { ok, value } or { ok, error }
 *   await app.session.screenshot('/tmp/page.png');   // the page, as PNG
 *   display.screenshot('/tmp/screen.png');           // the whole screen, menubar included
 *   display.windowScreenshot('About Fuelog', path);  // one window by title (GTK dialogs)
 *   app.pressKeys('ctrl+q');                          // real key presses on the window (X11)
 *   app.clickAt(x, y, 'ctrl');                        // a real click at screen coordinates
 *   app.readDataFile('targets.json');                 // bytes in the data directory, or null
 *   const { code, signal, stderr } = await app.stop('SIGTERM');   // or: await app.exited
 *   await app.dispose();  display.stop();             // in afterEach / afterAll
 *
 * spawnProgram() starts the program without a WebDriver session (second starts, no display);
 * pass `home` to start it on the data of an earlier start, or on data prepared with
 * makeHome({ 'foods.json': '...' }). startSessionBus() gives a private
 * D-Bus session bus for starts that should find one (pass its address as `sessionBus`).
 *
 * Tests that take screenshots keep them in $FUELOG_SCREENSHOTS when it names a folder.
 *
 * The harness starts the program itself with WEBKIT_INSPECTOR_SERVER set and points
 * WebKitWebDriver at it (--target), so it is the program's parent and reads its exit status;
 * each start has its own ports, its own data and, unless `sessionBus` is given, no session bus.
 */
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, connect, type AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';
import { afterAll, beforeAll } from 'vitest';

export const repositoryRoot = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
export const programPath = process.env.FUELOG_BINARY ?? join(repositoryRoot, 'build/fuelog');
export const applicationId = 'org.fuelog.Fuelog';
export const rootOrigin = 'fuelog://app';

const sleep = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

export async function waitFor<T>(what: string, timeoutMs: number, probe: () => Promise<T | undefined>): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe().catch(() => undefined);
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

export async function freePort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address() as AddressInfo;
  await new Promise<void>((done) => server.close(() => done()));
  return port;
}

function portAccepts(port: number): Promise<boolean | undefined> {
  return new Promise((done) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => {
      socket.destroy();
      done(true);
    });
    socket.once('error', () => done(undefined));
  });
}

// ---------------------------------------------------------------------------------------------
// The X server

export interface Display {
  /** ":N", for DISPLAY. */
  readonly name: string;
  /** The whole screen as PNG (written to `path` when given). */
  screenshot(path?: string): Buffer;
  /**
   * One window as PNG, by its title. Needed for GTK's own dialogs and popovers: they use a
   * visual with alpha, which a shot of the whole screen shows as nothing without a compositor.
   */
  windowScreenshot(title: string, path?: string): Buffer;
  /** Top-level windows with this exact title: id and geometry. */
  windows(title: string): WindowInfo[];
  stop(): void;
}

export interface WindowInfo {
  id: string;
  width: number;
  height: number;
  x: number;
  y: number;
}

export async function startDisplay(): Promise<Display> {
  // -displayfd lets Xvfb pick a free display number itself, so parallel runs never collide.
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let serverError = '';
  server.stderr?.on('data', (chunk: Buffer) => (serverError += chunk.toString()));
  const numberStream = server.stdio[3] as NodeJS.ReadableStream;
  const displayNumber = await new Promise<string>((done, fail) => {
    let text = '';
    numberStream.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes('\n')) done(text.trim());
    });
    server.once('exit', () => fail(new Error(`Xvfb did not start: ${serverError}`)));
  });
  const name = `:${displayNumber}`;
  const env = { ...process.env, DISPLAY: name };
  const capture = (target: string[], path?: string) => {
    const dump = spawnSync('xwd', [...target, '-silent'], { env, maxBuffer: 64 << 20 });
    if (dump.status !== 0) throw new Error(`xwd failed: ${dump.stderr.toString()}`);
    const png = xwdToPng(dump.stdout);
    if (path) writeFileSync(path, png);
    return png;
  };
  const windows = (title: string): WindowInfo[] => {
    const tree = spawnSync('xwininfo', ['-root', '-tree'], { env, encoding: 'utf8' });
    const found: WindowInfo[] = [];
    for (const line of tree.stdout.split('\n')) {
      const match = /^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/.exec(line);
      if (match && match[2] === title && Number(match[3]) > 1) {
        found.push({ id: match[1], width: Number(match[3]), height: Number(match[4]), x: Number(match[5]), y: Number(match[6]) });
      }
    }
    return found;
  };
  return {
    name,
    screenshot(path?: string) {
      return capture(['-root'], path);
    },
    windowScreenshot(title: string, path?: string) {
      const [window] = windows(title);
      if (!window) throw new Error(`no window titled ${title}`);
      return capture(['-id', window.id], path);
    },
    windows,
    stop() {
      server.kill('SIGTERM');
    },
  };
}

// ---------------------------------------------------------------------------------------------
// A private D-Bus session bus, for starts that should find one (a second start handing over).

export interface SessionBus {
  readonly address: string;
  stop(): void;
}

export async function startSessionBus(): Promise<SessionBus> {
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await new Promise<string>((done, fail) => {
    let text = '';
    daemon.stdout?.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes('\n')) done(text.trim());
    });
    daemon.once('exit', () => fail(new Error('dbus-daemon did not start')));
  });
  return { address, stop: () => void daemon.kill('SIGTERM') };
}

// ---------------------------------------------------------------------------------------------
// The program

export interface ExitResult {
  code: number | null;
  signal: NodeJS.Signals | null;
  stderr: string;
}

export interface SpawnOptions {
  /** The program to start; programPath when left out. */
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
}

/**
 * A fresh home directory, with `dataFiles` (name to content) already in the program's data
 * directory: pass it as `home` to start the program on prepared data.
 */
export function makeHome(dataFiles: Record<string, string | Buffer> = {}): string {
  const home = mkdtempSync(join(tmpdir(), 'fuelog-e2e-'));
  const dataDirectory = join(home, 'data', applicationId);
  for (const [name, content] of Object.entries(dataFiles)) {
    mkdirSync(dataDirectory, { recursive: true });
    writeFileSync(join(dataDirectory, name), content);
  }
  return home;
}

/**
 * The environment of one start: HOME and the XDG directories inside `home`, the display (or
 * none), the session bus (by default one that cannot be reached) and the inspector port.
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
  private readonly child: ChildProcess;
  private exitResult: ExitResult | undefined;

  constructor(options: SpawnOptions) {
    this.home = options.home ?? makeHome();
    this.dataDirectory = join(this.home, 'data', applicationId);

    const env = programEnvironment({ ...options, home: this.home });
    this.child = spawn(options.program ?? programPath, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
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

// ---------------------------------------------------------------------------------------------
// WebDriver

export class WebDriverError extends Error {
  constructor(
    readonly error: string,
    message: string,
  ) {
    super(`${error}: ${message}`);
  }
}

export class WebDriverSession {
  constructor(
    private readonly baseUrl: string,
    readonly id: string,
  ) {}

  async command<T = unknown>(method: 'GET' | 'POST' | 'DELETE', path: string, body?: unknown): Promise<T> {
    const response = await fetch(`${this.baseUrl}/session/${this.id}${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? (method === 'POST' ? '{}' : undefined) : JSON.stringify(body),
      signal: AbortSignal.timeout(90_000),
    });
    const answer = (await response.json()) as { value: unknown };
    if (!response.ok) {
      const failure = answer.value as { error?: string; message?: string };
      throw new WebDriverError(failure.error ?? String(response.status), failure.message ?? '');
    }
    return answer.value as T;
  }

  title(): Promise<string> {
    return this.command('GET', '/title');
  }

  url(): Promise<string> {
    return this.command('GET', '/url');
  }

  windowHandles(): Promise<string[]> {
    return this.command('GET', '/window/handles');
  }

  /** Runs `script` as a function body in the page; `arguments` holds `args`. */
  execute<T = unknown>(script: string, ...args: unknown[]): Promise<T> {
    return this.command('POST', '/execute/sync', { script, args });
  }

  /** Like execute; the script ends by calling its last argument with the result. */
  executeAsync<T = unknown>(script: string, ...args: unknown[]): Promise<T> {
    return this.command('POST', '/execute/async', { script, args });
  }

  /** The page as PNG (written to `path` when given). */
  async screenshot(path?: string): Promise<Buffer> {
    // WebKit answers a screenshot after the next rendering update; an idle page has none, so
    // make one with a change that draws nothing.
    await this.execute(
      "const root = document.documentElement; root.style.outline = root.style.outline ? '' : '1px solid transparent'",
    );
    const png = Buffer.from(await this.command<string>('GET', '/screenshot'), 'base64');
    if (path) writeFileSync(path, png);
    return png;
  }

  /** WebDriver's "close window": the program's only window. */
  closeWindow(): Promise<unknown> {
    return this.command('DELETE', '/window');
  }
}

export type InvokeResult = { ok: true; value: unknown } | { ok: false; error: unknown };

export interface StartOptions extends Omit<SpawnOptions, 'inspectorPort' | 'display'> {
  display: Display;
}

export class RunningProgram {
  constructor(
    readonly program: ProgramProcess,
    readonly session: WebDriverSession,
    private readonly driver: ChildProcess,
    private readonly display: Display,
  ) {}

  get home(): string {
    return this.program.home;
  }

  get exited(): Promise<ExitResult> {
    return this.program.exited;
  }

  readDataFile(name: string): Buffer | null {
    return this.program.readDataFile(name);
  }

  /** window.HostBridge.invoke(cmd, payload), with the answer or the failure as it reached the page. */
  invoke(cmd: unknown, payload?: unknown): Promise<InvokeResult> {
    return this.session.executeAsync<InvokeResult>(
      `const [cmd, payload, done] = arguments;
       window.HostBridge.invoke(cmd, payload).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error }));`,
      cmd,
      payload,
    );
  }

  /** Posts `message` on the channel as it stands, under the bridge. */
  postRaw(message: unknown): Promise<InvokeResult> {
    return this.session.executeAsync<InvokeResult>(
      `const [message, done] = arguments;
       window.webkit.messageHandlers.fuelog.postMessage(message).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: String(error && error.message || error) }));`,
      message,
    );
  }

  /** Presses keys on the program's window through X (xdotool syntax: "ctrl+q", "F11"). */
  pressKeys(keys: string): void {
    const env = { ...process.env, DISPLAY: this.display.name };
    const [window] = this.display.windows('Fuelog');
    if (!window) throw new Error('the program has no window on the display');
    const focus = spawnSync('xdotool', ['windowfocus', '--sync', window.id], { env, encoding: 'utf8' });
    if (focus.status !== 0) throw new Error(`xdotool windowfocus failed: ${focus.stderr}`);
    const press = spawnSync('xdotool', ['key', '--clearmodifiers', keys], { env, encoding: 'utf8' });
    if (press.status !== 0) throw new Error(`xdotool key failed: ${press.stderr}`);
  }

  /** A real mouse click at screen coordinates, with a modifier key held when given ("ctrl"). */
  clickAt(x: number, y: number, modifier?: string): void {
    const env = { ...process.env, DISPLAY: this.display.name };
    const steps = [['mousemove', '--sync', String(Math.round(x)), String(Math.round(y))]];
    if (modifier) steps.push(['keydown', modifier]);
    steps.push(['click', '1']);
    if (modifier) steps.push(['keyup', modifier]);
    for (const step of steps) {
      const result = spawnSync('xdotool', step, { env, encoding: 'utf8' });
      if (result.status !== 0) throw new Error(`xdotool ${step.join(' ')} failed: ${result.stderr}`);
    }
  }

  stop(signal: NodeJS.Signals = 'SIGTERM'): Promise<ExitResult> {
    return this.program.stop(signal);
  }

  /** Ends the driver, kills the program if it still runs and removes its home directory. */
  async dispose(): Promise<void> {
    this.driver.kill('SIGTERM');
    await this.program.kill();
    this.program.removeHome();
  }
}

/** Starts the program with a WebDriver session and waits until its page has loaded. */
export async function startProgram(options: StartOptions): Promise<RunningProgram> {
  const inspectorPort = await freePort();
  const program = spawnProgram({ ...options, inspectorPort });
  const driverPort = await freePort();
  let driver: ChildProcess | undefined;
  try {
    await waitFor('the inspector server', 30_000, async () => {
      if (!program.running) throw new Error(`the program ended at start: ${program.stderr}`);
      return portAccepts(inspectorPort);
    });
    driver = spawn('WebKitWebDriver', [`--port=${driverPort}`, `--target=127.0.0.1:${inspectorPort}`], {
      stdio: 'ignore',
    });
    const baseUrl = `http://127.0.0.1:${driverPort}`;
    await waitFor('WebKitWebDriver', 30_000, async () => {
      const status = (await (await fetch(`${baseUrl}/status`)).json()) as { value: { ready: boolean } };
      return status.value.ready ? true : undefined;
    });
    const created = await fetch(`${baseUrl}/session`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {} } } }),
      signal: AbortSignal.timeout(60_000),
    });
    const answer = (await created.json()) as { value: { sessionId?: string; error?: string; message?: string } };
    if (!answer.value.sessionId) throw new WebDriverError(answer.value.error ?? 'session', answer.value.message ?? '');
    const session = new WebDriverSession(baseUrl, answer.value.sessionId);
    await waitFor('the page', 30_000, () =>
      session
        .execute<boolean>(`return document.readyState === 'complete' && location.href.startsWith('${rootOrigin}')`)
        .then((ready) => (ready ? true : undefined)),
    );
    return new RunningProgram(program, session, driver, options.display);
  } catch (error) {
    driver?.kill('SIGTERM');
    await program.kill();
    program.removeHome();
    throw error;
  }
}

/**
 * One display and one program for every test of a file (tests then use files of their own).
 * The fields are set once the file's beforeAll has run.
 */
export function shareOneProgram(options: Omit<StartOptions, 'display'> = {}): { display: Display; app: RunningProgram } {
  const shared = {} as { display: Display; app: RunningProgram };
  beforeAll(async () => {
    shared.display = await startDisplay();
    shared.app = await startProgram({ ...options, display: shared.display });
  });
  afterAll(async () => {
    await shared.app?.dispose();
    shared.display?.stop();
  });
  return shared;
}

// ---------------------------------------------------------------------------------------------
// XWD (what xwd writes) to PNG, for screenshots of the whole screen.

function xwdToPng(xwd: Buffer): Buffer {
  const field = (index: number) => xwd.readUInt32BE(index * 4);
  const headerSize = field(0);
  const width = field(4);
  const height = field(5);
  const littleEndian = field(7) === 0;
  const bitsPerPixel = field(11);
  const bytesPerLine = field(12);
  const masks = [field(14), field(15), field(16)];
  const colourCount = field(19);
  if (bitsPerPixel !== 32 && bitsPerPixel !== 24) throw new Error(`unsupported XWD pixel size ${bitsPerPixel}`);
  const stride = bitsPerPixel / 8;
  const shifts = masks.map((mask) => Math.log2(mask & -mask));
  const data = headerSize + colourCount * 12;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y += 1) {
    const row = y * (width * 3 + 1);
    for (let x = 0; x < width; x += 1) {
      const offset = data + y * bytesPerLine + x * stride;
      const pixel = littleEndian ? xwd.readUIntLE(offset, stride) : xwd.readUIntBE(offset, stride);
      for (let channel = 0; channel < 3; channel += 1) {
        raw[row + 1 + x * 3 + channel] = (pixel & masks[channel]) >>> shifts[channel];
      }
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', deflateSync(raw)),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function pngChunk(type: string, body: Buffer): Buffer {
  const typed = Buffer.concat([Buffer.from(type, 'ascii'), body]);
  let crc = 0xffffffff;
  for (const byte of typed) crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(body.length);
  const checksum = Buffer.alloc(4);
  checksum.writeUInt32BE((crc ^ 0xffffffff) >>> 0);
  return Buffer.concat([length, typed, checksum]);
}
