import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import {
  freePort,
  programEnvironment,
  programPath,
  startDisplay,
  startProgram,
  WebDriverSession,
  type Display,
  type RunningProgram,
} from './harness';

let display: Display;
let app: RunningProgram | undefined;

beforeAll(async () => {
  display = await startDisplay();
});
afterAll(() => display.stop());
afterEach(async () => {
  await app?.dispose();
  app = undefined;
});

describe('the main window', () => {
  test('is titled Fuelog and shows the page at the root with a viewport of 800 by 600', async () => {
    app = await startProgram({ display });
    const page = await app.session.execute<{ width: number; height: number; ratio: number; path: string; origin: string }>(
      'return { width: innerWidth, height: innerHeight, ratio: devicePixelRatio, path: location.pathname, origin: location.protocol + "//" + location.host }',
    );
    expect(page).toEqual({ width: 800, height: 600, ratio: 1, path: '/', origin: 'fuelog://app' });

    const windows = display.windows('Fuelog');
    expect(windows).toHaveLength(1);
    // The menubar sits above the page inside the window.
    expect(windows[0].width).toBe(800);
    expect(windows[0].height).toBeGreaterThan(600);

    const shots = process.env.FUELOG_SCREENSHOTS;
    const pagePng = await app.session.screenshot(shots && join(shots, 'page.png'));
    expect(pagePng.subarray(1, 4).toString()).toBe('PNG');
    display.screenshot(shots && join(shots, 'screen.png'));
  });

  test('keeps the page size on Control-plus: no zoom by keyboard', async () => {
    app = await startProgram({ display });
    await app.session.execute(
      "window.keysSeen = []; addEventListener('keydown', (event) => window.keysSeen.push((event.ctrlKey ? 'ctrl+' : '') + event.key))",
    );
    app.pressKeys('ctrl+plus');
    app.pressKeys('ctrl+equal');
    app.pressKeys('ctrl+minus');
    await new Promise((done) => setTimeout(done, 500));
    const after = await app.session.execute<{ size: number[]; keys: string[] }>(
      'return { size: [innerWidth, innerHeight, devicePixelRatio], keys: window.keysSeen }',
    );
    // The keys did reach the page, and nothing zoomed.
    expect(after.keys).toEqual(expect.arrayContaining(['ctrl++', 'ctrl+=', 'ctrl+-']));
    expect(after.size).toEqual([800, 600, 1]);
  });

  test('takes part when WebKitWebDriver starts it itself from the browser options', async () => {
    const home = mkdtempSync(join(tmpdir(), 'fuelog-e2e-'));
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: programEnvironment({ display, home }),
      stdio: 'ignore',
    });
    const baseUrl = `http://127.0.0.1:${port}`;
    try {
      for (let attempt = 0; ; attempt += 1) {
        const ready = await fetch(`${baseUrl}/status`).then((response) => response.ok, () => false);
        if (ready) break;
        if (attempt > 100) throw new Error('WebKitWebDriver did not start');
        await new Promise((done) => setTimeout(done, 100));
      }
      const created = await fetch(`${baseUrl}/session`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({
          capabilities: { alwaysMatch: { browserName: 'Fuelog', 'webkitgtk:browserOptions': { binary: programPath, args: [] } } },
        }),
      });
      const answer = (await created.json()) as { value: { sessionId: string; capabilities: { browserName: string } } };
      expect(answer.value.capabilities.browserName).toBe('Fuelog');
      const session = new WebDriverSession(baseUrl, answer.value.sessionId);
      expect(await session.url()).toMatch(/^fuelog:\/\/app/);
      expect(await session.execute('return [innerWidth, innerHeight, typeof window.HostBridge]')).toEqual([800, 600, 'object']);
      // Ending the session closes the window, and with it the program.
      await session.command('DELETE', '').catch(() => undefined);
    } finally {
      driver.kill('SIGTERM');
      rmSync(home, { recursive: true, force: true });
    }
  });
});
