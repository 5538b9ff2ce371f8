/**
 * A started program with its WebDriver session: the program's process (programProcess.ts), the
 * driver attached to it (webDriver.ts) and the display it runs on (xDisplay.ts), put together.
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
