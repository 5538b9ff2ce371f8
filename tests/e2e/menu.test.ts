import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  applicationId,
  type Display,
  pixelsOfColour,
  poll,
  type RunningProgram,
  screenshotPixels,
  type SessionBus,
  startDisplay,
  startProgram,
  startSessionBus,
} from '../../testing/program/harness';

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

function fieldToHold(id: string, value: string): Promise<unknown> {
  return poll(`the field #${id} to hold "${value}"`, async () =>
    (await app.session.execute('return document.getElementById(arguments[0]).value', id)) === value,
  );
}

function fieldSelected(id: string, length: number): Promise<unknown> {
  return poll(`the whole text of #${id} to be selected`, async () =>
    (await app.session.execute<number[]>(
      'const field = document.getElementById(arguments[0]); return [field.selectionStart, field.selectionEnd]',
      id,
    )).join() === `0,${length}`,
  );
}

describe('the menubar', () => {
  test('edits the focused field with Control-A, C, X, V and Z', async () => {
    await app.session.execute(
      `document.body.innerHTML = '<input id="from" value="twelve grams"><input id="to">';
       window.copies = 0;
       document.addEventListener('copy', () => { window.copies += 1; });
       document.getElementById('from').focus();`,
    );
    // Each key's effect is awaited before the next: the keys travel through the window's
    // menu actions, and the next step must not overtake them.
    app.pressKeys('ctrl+a');
    await fieldSelected('from', 'twelve grams'.length);
    app.pressKeys('ctrl+c');
    await poll('the copy', async () => (await app.session.execute<number>('return window.copies')) === 1);
    await app.session.execute("document.getElementById('to').focus()");
    app.pressKeys('ctrl+v');
    await fieldToHold('to', 'twelve grams');

    app.pressKeys('ctrl+a');
    await fieldSelected('to', 'twelve grams'.length);
    app.pressKeys('ctrl+x');
    await fieldToHold('to', '');
    app.pressKeys('ctrl+z');
    await fieldToHold('to', 'twelve grams');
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
    await poll('the About window', () => display.windows('About Fuelog').length > 0);
    expect(display.windows('About Fuelog')).toHaveLength(1);
    // The application icon's ground, the theme's primary colour, fills much of the panel's logo.
    await poll("the application's icon in the About panel", () =>
      pixelsOfColour(screenshotPixels(display.windowScreenshot('About Fuelog')), 0x4a6fa5, 2) > 64 * 64,
    );
    const shots = process.env.FUELOG_SCREENSHOTS;
    display.windowScreenshot('About Fuelog', shots && join(shots, 'about.png'));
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
