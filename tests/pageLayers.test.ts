// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { describe, expect, test } from 'vitest';

// The page's folders from the top down. A module imports from its own folder and the folders
// below it, so each layer can be read, tested and replaced without the ones above it. The
// store's handle sends its commands through the host's bridge, which puts host/ last.
const LAYERS = ['ui', 'state', 'nutrition', 'store', 'host'];
// Test doubles and shared fixtures: open to every test, never to the page itself, so that
// nothing of them can reach the page the program serves.
const TESTING = 'testing';

const repositoryRoot = fileURLToPath(new URL('..', import.meta.url));

interface Edge {
  from: string;
  to: string;
}

const folderOf = (path: string) => path.split('/')[0]!;
const isTest = (path: string) => /\.test\.tsx?$/.test(path);

function pointsTheWrongWay({ from, to }: Edge): boolean {
  if (folderOf(to) === TESTING) return LAYERS.includes(folderOf(from)) && !isTest(from);
  const source = LAYERS.indexOf(folderOf(from));
  const target = LAYERS.indexOf(folderOf(to));
  return source >= 0 && target >= 0 && target < source;
}

function sourceFiles(folder: string): string[] {
  return readdirSync(join(repositoryRoot, folder), { recursive: true, encoding: 'utf8' })
    .map((path) => `${folder}/${path.split('\\').join('/')}`)
    .filter((path) => /\.tsx?$/.test(path) && !path.includes('node_modules/') && !path.includes('/dist/'));
}

/** Every relative import of the folders' TypeScript, as paths from the repository's root. */
function importEdges(folders: string[]): Edge[] {
  return folders.flatMap(sourceFiles).flatMap((from) => {
    const source = readFileSync(join(repositoryRoot, from), 'utf8');
    return ts
      .preProcessFile(source, true, true)
      .importedFiles.map((imported) => imported.fileName)
      .filter((specifier) => specifier.startsWith('.'))
      .map((specifier) => ({
        from,
        to: relative(repositoryRoot, join(repositoryRoot, dirname(from), specifier.split('?')[0]!)).split('\\').join('/'),
      }));
  });
}

describe("the page's imports", () => {
  test.each([
    ['state/appReducer.ts', 'ui/shell/AppShell', true],
    ['ui/shell/AppShell.tsx', 'state/AppContext', false],
    ['host/hostBridge.ts', 'store/KeyValueStore', true],
    ['store/KeyValueStore.ts', 'host/hostBridge', false],
    ['nutrition/storage.ts', 'testing/fakeHostBridge', true],
    ['nutrition/storage.test.ts', 'testing/fakeHostBridge', false],
  ])('%s importing %s points the wrong way: %s', (from, to, wrong) => {
    expect(pointsTheWrongWay({ from, to })).toBe(wrong);
  });

  test('point down the layers across the whole tree, and only tests import the test doubles', () => {
    const edges = importEdges(LAYERS);
    expect(edges).toContainEqual({ from: 'store/KeyValueStore.ts', to: 'host/hostBridge' });
    expect(edges.filter(pointsTheWrongWay)).toEqual([]);
  });
});

// The real-program harness, shared by the end-to-end tests and the benchmarks: they reach it
// through its front door, so that its pieces can be rearranged without touching either.
const HARNESS = 'testing/program/';
const HARNESS_FRONT_DOOR = 'testing/program/harness';

describe("the real-program harness's users", () => {
  test('import it through its front door only', () => {
    const intoHarness = importEdges(['tests', 'bench']).filter(({ to }) => to.startsWith(HARNESS));
    expect(intoHarness).toContainEqual({ from: 'bench/program/startUp.ts', to: HARNESS_FRONT_DOOR });
    expect(intoHarness.filter(({ to }) => to !== HARNESS_FRONT_DOOR)).toEqual([]);
  });
});
