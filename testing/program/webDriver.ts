/**
 * A W3C WebDriver client, the little of it these tests use, spoken over fetch. It is our own
 * because WebKitWebDriver refuses the synthesized pointer and key input that client libraries
 * are built around (the tests click and type through X instead), and because the tests need
 * to start the driver against a program they have started themselves (--target).
 */
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { GiveUp, poll } from './poll';
import { freePort } from './ports';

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
    // WebKit answers a screenshot after the next update it presents, and an idle page presents
    // none. So the request goes first, and until it is answered the page gets a change that
    // draws nothing: an empty box added and taken away again. A change made before the request
    // can be presented before WebKit starts to wait for one.
    const request = this.command<string>('GET', '/screenshot');
    let answered = false;
    void request.then(
      () => (answered = true),
      () => (answered = true),
    );
    await poll('the screenshot', async () => {
      if (answered) return true;
      await this.execute(
        `const box = document.createElement('div');
         box.style.cssText = 'position: fixed; top: 0; left: 0; width: 1px; height: 1px; pointer-events: none';
         document.body.append(box);
         requestAnimationFrame(() => requestAnimationFrame(() => box.remove()));`,
      );
      return false;
    }, { timeoutMs: 90_000 });
    const png = Buffer.from(await request, 'base64');
    if (path) writeFileSync(path, png);
    return png;
  }

  /** WebDriver's "close window": the program's only window. */
  closeWindow(): Promise<unknown> {
    return this.command('DELETE', '/window');
  }
}

export interface RunningDriver {
  /** Opens a session with these capabilities (alwaysMatch). */
  newSession(capabilities: Record<string, unknown>): Promise<{ session: WebDriverSession; capabilities: Record<string, unknown> }>;
  /** Ends the driver; the promise settles once its process has ended. */
  stop(): Promise<void>;
}

/** Starts WebKitWebDriver on a port of its own with `args`, and waits until it is ready. */
export async function startWebDriver(args: string[] = [], env: NodeJS.ProcessEnv = process.env): Promise<RunningDriver> {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, ...args], { env, stdio: 'ignore' });
  const ended = new Promise<void>((done) => driver.once('exit', () => done()));
  const baseUrl = `http://127.0.0.1:${port}`;
  try {
    await poll('WebKitWebDriver to be ready', async () => {
      if (driver.exitCode !== null) throw new GiveUp(`WebKitWebDriver ended with status ${driver.exitCode}`);
      const status = (await (await fetch(`${baseUrl}/status`)).json()) as { value: { ready: boolean } };
      return status.value.ready;
    }, { timeoutMs: 30_000 });
  } catch (error) {
    driver.kill('SIGTERM');
    throw error;
  }
  return {
    async newSession(capabilities) {
      const created = await fetch(`${baseUrl}/session`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ capabilities: { alwaysMatch: capabilities } }),
        signal: AbortSignal.timeout(60_000),
      });
      const answer = (await created.json()) as {
        value: { sessionId?: string; capabilities?: Record<string, unknown>; error?: string; message?: string };
      };
      if (!answer.value.sessionId) throw new WebDriverError(answer.value.error ?? 'session', answer.value.message ?? '');
      return { session: new WebDriverSession(baseUrl, answer.value.sessionId), capabilities: answer.value.capabilities ?? {} };
    },
    stop: () => {
      if (driver.exitCode === null && driver.signalCode === null) driver.kill('SIGTERM');
      return ended;
    },
  };
}
