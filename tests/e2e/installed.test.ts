import { spawnSync } from 'node:child_process';
import { existsSync, lstatSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, sep } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import {
  applicationId,
  type Display,
  makeHome,
  PageDriver,
  pixelsOfColour,
  poll,
  programEnvironment,
  type ProgramProcess,
  repositoryRoot,
  type RunningProgram,
  spawnProgram,
  startDisplay,
  startProgram,
  startWebDriver,
  windowIcons,
} from '../../testing/program/harness';

// What `make install` puts down: this build, standing where `make release` leaves its build,
// installed by the Makefile into a staging folder (DESTDIR), started from there and removed
// again by `make uninstall`.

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

// `make` as a user types it in the tree, not as part of a make that may be running these tests.
function make(...args: string[]) {
  const env = { ...process.env };
  for (const name of ['MAKEFLAGS', 'MFLAGS', 'MAKELEVEL']) delete env[name];
  return spawnSync('make', ['--no-print-directory', '-C', repositoryRoot, ...args], { encoding: 'utf8', env });
}

// The modification time of every file that set-up or a build writes: the npm packages, the
// project-local Node and the build tree.
function writtenBySetUpOrBuild(): Map<string, number> {
  const times = new Map<string, number>();
  for (const folder of [join(repositoryRoot, 'node_modules'), join(repositoryRoot, '.tools'), buildDirectory]) {
    if (!existsSync(folder)) continue;
    for (const entry of readdirSync(folder, { recursive: true, withFileTypes: true })) {
      if (entry.isDirectory()) continue;
      const path = join(entry.parentPath, entry.name);
      times.set(path, lstatSync(path).mtimeMs);
    }
  }
  return times;
}

// What install itself keeps in the build tree: CMake's list of what it installed, and a copy
// of it for each destination.
function isInstallsOwnRecord(path: string): boolean {
  return path === join(buildDirectory, 'install_manifest.txt') || path.startsWith(join(buildDirectory, 'installed-files') + sep);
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

let installRun: { plan: string[]; status: number | null; stdout: string; stderr: string; changedInTree: string[] };

beforeAll(async () => {
  destdir = mkdtempSync(join(tmpdir(), 'fuelog-destdir-'));
  for (const [path, content] of Object.entries(othersFiles)) {
    mkdirSync(join(destdir, path, '..'), { recursive: true });
    writeFileSync(join(destdir, path), content);
  }
  const variables = [`RELEASE_DIR=${buildDirectory}`, `PREFIX=${prefix}`, `DESTDIR=${destdir}`];
  const plan = make('-n', 'install', ...variables).stdout.trim().split('\n');
  const before = writtenBySetUpOrBuild();
  const { status, stdout, stderr } = make('install', ...variables);
  const after = writtenBySetUpOrBuild();
  const changedInTree = [...new Set([...before.keys(), ...after.keys()])]
    .filter((path) => !isInstallsOwnRecord(path) && before.get(path) !== after.get(path))
    .map((path) => relative(repositoryRoot, path));
  installRun = { plan, status, stdout, stderr, changedInTree };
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
  test('is installed by `make install` from the build as it stands, with no set-up and no build', () => {
    // make's plan is the install script alone: no set-up, configure or build step before it.
    expect(installRun.plan).toHaveLength(1);
    expect(installRun.plan[0]).toMatch(/^scripts\/install /);
    expect(installRun.status, installRun.stderr).toBe(0);
    // Nothing but the install's own lines: no set-up message and no build step was printed.
    const lines = installRun.stdout.trim().split('\n');
    expect(lines.filter((line) => !/^-- (Install configuration|Installing|Up-to-date): /.test(line))).toEqual([
      expect.stringMatching(/^install: the list of installed files is in /),
    ]);
    expect(installRun.stderr).toBe('');
    // And no file that set-up or a build writes was written, removed or added.
    expect(installRun.changedInTree).toEqual([]);
  });

  test('is exactly the expected files under the prefix', () => {
    const expected = readFileSync(join(repositoryRoot, 'tests/install/expected-files.txt'), 'utf8').trim().split('\n');
    const others = Object.keys(othersFiles).filter((path) => path.startsWith('usr/')).map((path) => relative('usr', path));
    expect(filesUnder(installed).filter((path) => !others.includes(path))).toEqual([...expected].sort());
  });

  test('has a launcher entry and metainfo that pass their validators unchanged, where they were installed', () => {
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

  test('reports to the web driver the version that its metainfo and changelog name', async () => {
    const home = makeHome();
    const driver = await startWebDriver([], programEnvironment({ display, home }));
    try {
      const { session, capabilities } = await driver.newSession({
        browserName: 'Fuelog',
        'webkitgtk:browserOptions': { binary: join(installed, 'bin/fuelog'), args: [] },
      });
      await session.command('DELETE', '').catch(() => undefined);
      const metainfo = readFileSync(join(installed, `share/metainfo/${applicationId}.metainfo.xml`), 'utf8');
      const changelog = gunzipSync(readFileSync(join(installed, 'share/doc/fuelog/changelog.gz'))).toString('utf8');
      const version = /<release version="([^"]+)"/.exec(metainfo)?.[1];
      expect(version, 'the newest release of the metainfo').toMatch(/^\d+\.\d+\.\d+$/);
      expect(/^fuelog \(([^)]+)\)/.exec(changelog)?.[1], 'the newest entry of the changelog').toBe(version);
      // WebKit leaves a micro part of 0 out of the version it reports: "0.2" for 0.2.0.
      expect(capabilities.browserVersion).toBe(version?.replace(/\.0$/, ''));
    } finally {
      driver.stop();
      rmSync(home, { recursive: true, force: true });
    }
  });

  test('uninstalls exactly its own files, leaving other programs\' files and the user\'s data', () => {
    const { status, stderr } = make('uninstall', `RELEASE_DIR=${buildDirectory}`, `PREFIX=${prefix}`, `DESTDIR=${destdir}`);
    expect(status, stderr).toBe(0);
    expect(filesUnder(destdir)).toEqual(Object.keys(othersFiles).sort());
  });
});

describe('without a release build', () => {
  test.each([
    ['install', /no release build in .*\. Run `make release` first/s],
    ['uninstall', /no release build in .*Run `make release`/s],
  ])('`make %s` says to run `make release` first, and touches nothing', (target, message) => {
    const empty = mkdtempSync(join(tmpdir(), 'fuelog-no-release-'));
    try {
      const missing = join(empty, 'release');
      const { status, stderr } = make(target, `RELEASE_DIR=${missing}`, `PREFIX=${prefix}`, `DESTDIR=${join(empty, 'stage')}`);
      expect(status).not.toBe(0);
      expect(stderr).toMatch(message);
      expect(readdirSync(empty)).toEqual([]);
    } finally {
      rmSync(empty, { recursive: true, force: true });
    }
  });
});
