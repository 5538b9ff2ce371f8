import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import {
  type Display,
  makeHome,
  PageDriver,
  pixelsOfColour,
  poll,
  programEnvironment,
  programPath,
  type RunningProgram,
  startDisplay,
  startProgram,
  screenshotPixels,
  startWebDriver,
} from '../../testing/program/harness';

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
    // The shots show the first screen, not whatever the start had drawn by the time it loaded.
    await new PageDriver(app, display).loaded();
    const pagePng = await app.session.screenshot(shots && join(shots, 'page.png'));
    expect(pagePng.subarray(1, 4).toString()).toBe('PNG');
    display.screenshot(shots && join(shots, 'screen.png'));
  });

  test('keeps the page size on Control-plus: no zoom by keyboard', async () => {
    app = await startProgram({ display });
    await app.session.execute(
      "window.keysSeen = []; addEventListener('keydown', (event) => window.keysSeen.push((event.ctrlKey ? 'ctrl+' : '') + event.key))",
    );
    app.pressKeys('ctrl+plus', 'ctrl+equal', 'ctrl+minus');
    // A new web process can take seconds to handle its first input on a busy machine, so wait
    // until the page has seen all three before looking at its size.
    const after = await poll('the page to see Control-plus, Control-equal and Control-minus', async () => {
      const seen = await app!.session.execute<{ size: number[]; keys: string[] }>(
        'return { size: [innerWidth, innerHeight, devicePixelRatio], keys: window.keysSeen }',
      );
      return ['ctrl++', 'ctrl+=', 'ctrl+-'].every((key) => seen.keys.includes(key)) ? seen : undefined;
    });
    // The keys did reach the page, and nothing zoomed.
    expect(after.keys).toEqual(expect.arrayContaining(['ctrl++', 'ctrl+=', 'ctrl+-']));
    expect(after.size).toEqual([800, 600, 1]);
  });

  // What GTK's own set-up of GL loads into the window's process: on X11, GTK 4.8 makes a GLX
  // context (a GLX vendor library), GTK 4.18 an OpenGL ES context through EGL (the GLES library).
  // The engine's probe of the display loads EGL alone, whatever GTK does, so EGL tells nothing.
  const gtkSetUpGl = (pid: number) => /\/lib(GLX_\w+|xcb-glx|GLESv2)\.so/.test(readFileSync(`/proc/${pid}/maps`, 'utf8'));

  test.each<{ chosen: string; environment: Record<string, string>; gl: boolean }>([
    { chosen: 'nothing chosen', environment: {}, gl: false },
    { chosen: 'the user chose the GL renderer', environment: { GSK_RENDERER: 'gl' }, gl: true },
  ])('paints the page, setting up GL only where the user chose a renderer that needs it ($chosen)', async ({ environment, gl }) => {
    app = await startProgram({ display, environment });
    await new PageDriver(app, display).loaded();
    const background = 0xf2f5f8;
    await poll('the page\'s background painted in the window', () =>
      pixelsOfColour(screenshotPixels(display.windowScreenshot('Fuelog')), background) > 200 * 200 || undefined,
    );
    expect(gtkSetUpGl(app.program.pid!)).toBe(gl);
    expect(app.program.stderr).not.toMatch(/hardware acceleration/);
  });

  test('takes part when WebKitWebDriver starts it itself from the browser options', async () => {
    const home = makeHome();
    const driver = await startWebDriver([], programEnvironment({ display, home }));
    try {
      const { session, capabilities } = await driver.newSession({
        browserName: 'Fuelog',
        'webkitgtk:browserOptions': { binary: programPath, args: [] },
      });
      expect(capabilities.browserName).toBe('Fuelog');
      expect(await session.url()).toMatch(/^fuelog:\/\/app/);
      expect(await session.execute('return [innerWidth, innerHeight, typeof window.HostBridge]')).toEqual([800, 600, 'object']);
      // Ending the session closes the window, and with it the program.
      await session.command('DELETE', '').catch(() => undefined);
    } finally {
      driver.stop();
      rmSync(home, { recursive: true, force: true });
    }
  });
});
