/**
 * Drives the real program (build/fuelog, or $FUELOG_BINARY) in a virtual X server through
 * WebKitWebDriver, for end-to-end tests. The pieces each have a file of their own: the X server
 * (xDisplay.ts), the program's process (programProcess.ts), the W3C client (webDriver.ts), the
 * screenshot encoder (png.ts) and the one way to wait (poll.ts); this file puts them together.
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
 *   await app.program.logged(/refused navigation/);   // waits for a line the host wrote
 *   await app.reconnect();                            // a new session, after the web process ended
 *   await poll('the dialog', () => app.session.execute('return !!document.querySelector("dialog")'));
 *   const { code, signal, stderr } = await app.stop('SIGTERM');   // or: await app.exited
 *   await app.dispose();  display.stop();             // in afterEach / afterAll
 *
 * spawnProgram() starts the program without a WebDriver session (second starts, no display);
 * pass `home` to start it on the data of an earlier start, or on data prepared with
 * makeHome({ 'foods.json': '...' }). startSessionBus() gives a private D-Bus session bus for
 * starts that should find one (pass its address as `sessionBus`).
 *
 * Tests that take screenshots keep them in $FUELOG_SCREENSHOTS when it names a folder.
 *
 * The harness starts the program itself with WEBKIT_INSPECTOR_SERVER set and points
 * WebKitWebDriver at it (--target), so it is the program's parent and reads its exit status;
 * each start has its own ports, its own data and, unless `sessionBus` is given, no session bus.
 */
import { afterAll, beforeAll } from 'vitest';
import { GiveUp, poll } from './poll';
import { freePort, portAccepts } from './ports';
import { rootOrigin, spawnProgram, type ExitResult, type ProgramProcess, type SpawnOptions } from './programProcess';
import { startWebDriver, type RunningDriver, type WebDriverSession } from './webDriver';
import { startDisplay, type Display } from './xDisplay';

export type InvokeResult = { ok: true; value: unknown } | { ok: false; error: unknown };

export interface StartOptions extends Omit<SpawnOptions, 'inspectorPort' | 'display'> {
  display: Display;
}

export class RunningProgram {
  constructor(
    readonly program: ProgramProcess,
    private connection: Connection,
    private readonly inspectorPort: number,
    private readonly display: Display,
  ) {}

  get session(): WebDriverSession {
    return this.connection.session;
  }

  /**
   * A new driver and session on the same program, once its page has loaded. A session does
   * not outlive the web process it drove: once that process has ended, its commands never
   * answer, even on the page that the program loads in its place.
   */
  async reconnect(): Promise<void> {
    await this.connection.driver.stop();
    this.connection = await connect(this.inspectorPort);
  }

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
  pressKeys(...keys: string[]): void {
    this.display.pressKeys('Fuelog', ...keys);
  }

  /** A real mouse click at screen coordinates, with a modifier key held when given ("ctrl"). */
  clickAt(x: number, y: number, modifier?: string): void {
    this.display.xdotool(['mousemove', '--sync', String(Math.round(x)), String(Math.round(y))]);
    if (modifier) this.display.xdotool(['keydown', modifier]);
    this.display.xdotool(['click', '1']);
    if (modifier) this.display.xdotool(['keyup', modifier]);
  }

  stop(signal: NodeJS.Signals = 'SIGTERM'): Promise<ExitResult> {
    return this.program.stop(signal);
  }

  /** Ends the driver, kills the program if it still runs and removes its home directory. */
  async dispose(): Promise<void> {
    await this.connection.driver.stop();
    await this.program.kill();
    this.program.removeHome();
  }
}

interface Connection {
  driver: RunningDriver;
  session: WebDriverSession;
}

/** Attaches a WebKitWebDriver to the running program and waits, in a new session, for its page to load. */
async function connect(inspectorPort: number): Promise<Connection> {
  const driver = await startWebDriver([`--target=127.0.0.1:${inspectorPort}`]);
  try {
    const { session } = await driver.newSession({ 'webkitgtk:browserOptions': {} });
    await poll('the page to load', () =>
      session.execute<boolean>(`return document.readyState === 'complete' && location.href.startsWith('${rootOrigin}')`),
      { timeoutMs: 30_000 },
    );
    return { driver, session };
  } catch (error) {
    await driver.stop();
    throw error;
  }
}

/** Starts the program with a WebDriver session and waits until its page has loaded. */
export async function startProgram(options: StartOptions): Promise<RunningProgram> {
  const inspectorPort = await freePort();
  const program = spawnProgram({ ...options, inspectorPort });
  try {
    await poll('the inspector server', async () => {
      if (!program.running) {
        const { code, signal } = await program.exited;
        throw new GiveUp(`the program ended at start (status ${code}, signal ${signal}): ${program.stderr}`);
      }
      return portAccepts(inspectorPort);
    }, { timeoutMs: 30_000 });
    return new RunningProgram(program, await connect(inspectorPort), inspectorPort, options.display);
  } catch (error) {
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
