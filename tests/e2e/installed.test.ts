import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import {
  applicationId,
  type Display,
  PageDriver,
  pixelsOfColour,
  poll,
  type ProgramProcess,
  repositoryRoot,
  type RunningProgram,
  spawnProgram,
  startDisplay,
  startProgram,
  windowIcons,
} from '../../testing/program/harness';

// What `make install` puts down, installed from this build into a staging folder (DESTDIR)
// the way scripts/install does it, then started from there and removed again.

const buildDirectory = process.env.FUELOG_BUILD_DIR ?? join(repositoryRoot, 'build');
const prefix = '/usr';
// The theme's primary colour, the ground of the application icon.
const primaryColour = 0x4a6fa5;

let destdir: string;
let installed: string;
let display: Display;
let app: RunningProgram | undefined;
let bare: ProgramProcess | undefined;

function script(name: string, ...args: string[]): string {
  const result = spawnSync(join(repositoryRoot, 'scripts', name), args, { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`scripts/${name} failed (${result.status}):\n${result.stdout}${result.stderr}`);
  return result.stdout;
}

function filesUnder(folder: string): string[] {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => !entry.isDirectory())
    .map((entry) => relative(folder, join(entry.parentPath, entry.name)))
    .sort();
}

// Files that were there before the install: another program's launcher, and a user's data.
const othersFiles = {
  'usr/share/applications/other.desktop': '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n',
  [`home/someone/.local/share/${applicationId}/foods.json`]: '[]',
};

beforeAll(async () => {
  destdir = mkdtempSync(join(tmpdir(), 'fuelog-destdir-'));
  for (const [path, content] of Object.entries(othersFiles)) {
    mkdirSync(join(destdir, path, '..'), { recursive: true });
    writeFileSync(join(destdir, path), content);
  }
  script('install', buildDirectory, prefix, destdir);
  installed = join(destdir, prefix);
  display = await startDisplay();
});
afterAll(() => {
  display?.stop();
  if (destdir) rmSync(destdir, { recursive: true, force: true });
});
afterEach(async () => {
  await app?.dispose();
  app = undefined;
  await bare?.kill();
  bare?.removeHome();
  bare = undefined;
});

describe('the installed program', () => {
  test('is exactly the expected files under the prefix', () => {
    const expected = readFileSync(join(repositoryRoot, 'tests/install/expected-files.txt'), 'utf8').trim().split('\n');
    const others = Object.keys(othersFiles).filter((path) => path.startsWith('usr/')).map((path) => relative('usr', path));
    expect(filesUnder(installed).filter((path) => !others.includes(path))).toEqual([...expected].sort());
  });

  test('has a launcher entry and metainfo that pass their validators where they were installed', () => {
    const output = script(
      'validate-desktop-files',
      join(installed, `share/applications/${applicationId}.desktop`),
      join(installed, `share/metainfo/${applicationId}.metainfo.xml`),
    );
    expect(output).toContain('are valid');
  });

  test('starts from there, shows the home screen, and takes its window icon from the installed icons', async () => {
    app = await startProgram({
      display,
      program: join(installed, 'bin/fuelog'),
      environment: { XDG_DATA_DIRS: `${join(installed, 'share')}:/usr/share` },
    });
    const page = new PageDriver(app, display);
    await page.waitFor('the home screen', "return !document.querySelector('.loading-overlay') && !!document.querySelector('.home-screen')");
    expect(await page.run('return document.querySelector(".app-header").textContent')).toContain('Fuelog');

    const icons = windowIcons(display, 'Fuelog');
    expect(icons.map((icon) => icon.width)).toContain(16);
    const largest = icons[icons.length - 1];
    // The icon's ground is most of its area; the heart and the transparent corners are the rest.
    expect(pixelsOfColour(largest, primaryColour)).toBeGreaterThan(largest.width * largest.height * 0.5);
  });

  test('shows no icon when the installed icons are not on the data path: it never looks into the build tree', async () => {
    bare = spawnProgram({ display, program: join(installed, 'bin/fuelog'), environment: { XDG_DATA_DIRS: '/usr/share' } });
    // GTK sets a window's icon before it maps the window.
    await poll("the installed program's window on screen", () => display.windows('Fuelog').some((window) => display.viewable(window)));
    expect(windowIcons(display, 'Fuelog')).toEqual([]);
  });

  test('uninstalls exactly its own files, leaving other programs\' files and the user\'s data', () => {
    script('uninstall', buildDirectory, prefix, destdir);
    expect(filesUnder(destdir)).toEqual(Object.keys(othersFiles).sort());
  });
});
