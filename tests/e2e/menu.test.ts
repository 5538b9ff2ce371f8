import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  callProgram,
  chooseMenuItem,
  type Display,
  pixelsOfColour,
  poll,
  repositoryRoot,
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
    const groups = callProgram(bus, 'org.gtk.Menus.Start', `[${Array.from({ length: 30 }, (_, i) => i).join(',')}]`);
    const labels = [...groups.matchAll(/'label': <'([^']*)'>/g)].map((match) => match[1]);
    expect(labels).toEqual([
      'Fuelog', 'File', 'Edit', 'View', 'Window', 'Help',
      'About Fuelog', 'Hide Fuelog', 'Quit Fuelog',
      'Export Backup…', 'Export Days as CSV…', 'Export Entries as CSV…',
      'Import Backup…', 'Import Foods from CSV…',
      'Close Window',
      'Undo', 'Redo', 'Cut', 'Copy', 'Paste', 'Select All',
      'Toggle Full Screen',
      'Minimize', 'Zoom', 'Close Window',
      'Keyboard Shortcuts', 'Fuelog Help',
    ]);
  });

  test('offers exactly the actions it renders, and About opens a dialog titled with the name that shows the icon', async () => {
    // GApplication publishes its actions on the session bus; activating one there is what
    // choosing its menu item does. (Without a window manager GTK's menu popovers do not
    // come to the front, so they cannot be clicked here.)
    const actions = JSON.parse(callProgram(bus, 'org.gtk.Actions.List').replace(/^\(\[/, '[').replace(/\],\)$/, ']').replaceAll("'", '"')) as string[];
    expect(actions.sort()).toEqual(
      // retry-saves is the notice bar's "Retry" beside a failed save, not a menu item.
      ['about', 'close-window', 'copy', 'cut', 'export-backup', 'export-days-csv', 'export-entries-csv', 'help', 'hide',
        'import-backup', 'import-foods-csv', 'keyboard-shortcuts', 'minimize', 'paste', 'quit', 'redo', 'retry-saves',
        'select-all', 'toggle-full-screen', 'undo', 'zoom'],
    );

    chooseMenuItem(bus, 'about');
    await poll('the About window', () => display.windows('About Fuelog').length > 0);
    expect(display.windows('About Fuelog')).toHaveLength(1);
    // The application icon's ground, the theme's primary colour, fills much of the panel's logo.
    await poll("the application's icon in the About panel", () =>
      pixelsOfColour(screenshotPixels(display.windowScreenshot('About Fuelog')), 0x4a6fa5, 2) > 64 * 64,
    );
    const shots = process.env.FUELOG_SCREENSHOTS;
    display.windowScreenshot('About Fuelog', shots && join(shots, 'about.png'));
  });

  test('Help shows the keyboard shortcuts in their own window, once, and opens the manual in the desktop\'s viewer', async () => {
    chooseMenuItem(bus, 'keyboard-shortcuts');
    await poll('the shortcuts window', () => display.windows('Keyboard Shortcuts').some((window) => display.viewable(window)));
    chooseMenuItem(bus, 'keyboard-shortcuts');
    await app.program.logged(/showing the keyboard shortcuts/, 2);
    expect(display.windows('Keyboard Shortcuts')).toHaveLength(1);
    const shots = process.env.FUELOG_SCREENSHOTS;
    display.windowScreenshot('Keyboard Shortcuts', shots && join(shots, 'keyboard-shortcuts.png'));
    display.pressKeys('Keyboard Shortcuts', 'Escape');
    await poll('the shortcuts window to close', () => !display.windows('Keyboard Shortcuts').some((window) => display.viewable(window)));

    // A stand-in viewer for Markdown: it only writes down the address it was given. Run from its
    // build in the source tree, the program's manual is the README there.
    const opened = join(app.home, 'opened-manual.txt');
    const applications = join(app.home, 'data', 'applications');
    mkdirSync(applications, { recursive: true });
    const viewer = join(app.home, 'record-manual.sh');
    writeFileSync(viewer, `#!/bin/sh\necho "$1" >> '${opened}'\n`);
    chmodSync(viewer, 0o755);
    writeFileSync(join(applications, 'record-manual.desktop'), `[Desktop Entry]\nType=Application\nName=Record manual\nExec=${viewer} %u\nMimeType=text/markdown;\n`);
    mkdirSync(join(app.home, '.config'), { recursive: true });
    writeFileSync(join(app.home, '.config', 'mimeapps.list'), '[Default Applications]\ntext/markdown=record-manual.desktop\n');
    chooseMenuItem(bus, 'help');
    await poll('the manual to reach the viewer', () => existsSync(opened) && readFileSync(opened, 'utf8').trim() !== '');
    // A local file reaches a viewer as its address or as its path, as the desktop entry takes it.
    expect([`file://${join(repositoryRoot, 'README.md')}`, join(repositoryRoot, 'README.md')]).toContain(readFileSync(opened, 'utf8').trim());
  });
});
