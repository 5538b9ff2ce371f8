import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { applicationId, startDisplay, startProgram, startSessionBus, type Display, type RunningProgram, type SessionBus } from './harness';
import { pixelsOfColour, screenshotPixels } from './windowImages';

let display: Display;
let app: RunningProgram;
let bus: SessionBus;

beforeAll(async () => {
  display = await startDisplay();
  bus = await startSessionBus();
  app = await startProgram({ display, sessionBus: bus.address });
});
afterAll(async () => {
  await app?.dispose();
  bus?.stop();
  display?.stop();
});

const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

describe('the menubar', () => {
  test('edits the focused field with Control-A, C, X, V and Z', async () => {
    await app.session.execute(
      `document.body.innerHTML = '<input id="from" value="twelve grams"><input id="to">';
       document.getElementById('from').focus();`,
    );
    app.pressKeys('ctrl+a');
    app.pressKeys('ctrl+c');
    await app.session.execute("document.getElementById('to').focus()");
    app.pressKeys('ctrl+v');
    await pause(300);
    expect(await app.session.execute("return document.getElementById('to').value")).toBe('twelve grams');

    app.pressKeys('ctrl+a');
    app.pressKeys('ctrl+x');
    await pause(300);
    expect(await app.session.execute("return document.getElementById('to').value")).toBe('');
    app.pressKeys('ctrl+z');
    await pause(300);
    expect(await app.session.execute("return document.getElementById('to').value")).toBe('twelve grams');
  });

  test('shows the six menus with their items, without the ones that have no counterpart here', async () => {
    // The menubar as GTK renders it, read in its order: menus, then each menu's sections.
    const groups = gdbus('org.gtk.Menus.Start', `[${Array.from({ length: 20 }, (_, i) => i).join(',')}]`);
    const labels = [...groups.matchAll(/'label': <'([^']*)'>/g)].map((match) => match[1]);
    expect(labels).toEqual([
      'Fuelog', 'File', 'Edit', 'View', 'Window', 'Help',
      'About Fuelog', 'Hide Fuelog', 'Quit Fuelog',
      'Close Window',
      'Undo', 'Redo', 'Cut', 'Copy', 'Paste', 'Select All',
      'Toggle Full Screen',
      'Minimize', 'Zoom', 'Close Window',
    ]);
  });

  test('offers exactly the actions it renders, and About opens a dialog titled with the name that shows the icon', async () => {
    // GApplication publishes its actions on the session bus; activating one there is what
    // choosing its menu item does. (Without a window manager GTK's menu popovers do not
    // come to the front, so they cannot be clicked here.)
    const actions = JSON.parse(gdbus('org.gtk.Actions.List').replace(/^\(\[/, '[').replace(/\],\)$/, ']').replaceAll("'", '"')) as string[];
    expect(actions.sort()).toEqual(
      ['about', 'close-window', 'copy', 'cut', 'hide', 'minimize', 'paste', 'quit', 'redo', 'select-all', 'toggle-full-screen', 'undo', 'zoom'],
    );

    gdbus('org.gtk.Actions.Activate', 'about', '[]', '{}');
    await pause(1500);
    expect(display.windows('About Fuelog')).toHaveLength(1);
    const shots = process.env.FUELOG_SCREENSHOTS;
    const about = screenshotPixels(display.windowScreenshot('About Fuelog', shots && join(shots, 'about.png')));
    // The application icon's ground, the theme's primary colour, fills much of the panel's logo.
    expect(pixelsOfColour(about, 0x4a6fa5, 2)).toBeGreaterThan(64 * 64);
  });
});

function gdbus(method: string, ...args: string[]): string {
  const objectPath = method.startsWith('org.gtk.Menus.') ? '/org/fuelog/Fuelog/menus/menubar' : '/org/fuelog/Fuelog';
  const result = spawnSync(
    'gdbus',
    ['call', '--session', '--dest', applicationId, '--object-path', objectPath, '--method', method, ...args],
    { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus.address }, encoding: 'utf8' },
  );
  if (result.status !== 0) throw new Error(`gdbus ${method} failed: ${result.stderr}`);
  return result.stdout.trim();
}
