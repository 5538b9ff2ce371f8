import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import { accessibleProgram, startAccessibilityBus, type AccessibilityBus, type ScreenReader } from '../../testing/program/accessibility';
import {
  allNodes,
  controlsOf,
  findFirst,
  findOne,
  headingsOf,
  landmarksOf,
  outline,
  reading,
  type AccessibleNode,
} from '../../testing/program/accessibleTree';
import { chickenBreast, rice } from '../../testing/sampleFoods';
import {
  type DataFiles,
  type Display,
  makeHome,
  type ProgramProcess,
  poll,
  type SessionBus,
  spawnProgram,
  startDisplay,
  startSessionBus,
} from '../../testing/program/harness';

// The real program as a screen reader meets it: the registry of a private accessibility bus, and
// a client of it that reads the tree and acts through AT-SPI alone (no X input, no WebDriver).

let display: Display;
let bus: SessionBus;
let a11y: AccessibilityBus;
const running: ProgramProcess[] = [];

beforeAll(async () => {
  display = await startDisplay();
  bus = await startSessionBus();
  a11y = await startAccessibilityBus(bus, display.name);
});
afterEach(async () => {
  for (const program of running.splice(0)) {
    await program.kill();
    program.removeHome();
  }
});
afterAll(() => {
  a11y?.stop();
  bus?.stop();
  display?.stop();
});

/** Starts the program on `files` and answers a reader once the home screen is in the tree. */
async function start(files: DataFiles): Promise<ScreenReader> {
  const contents = Object.fromEntries(Object.entries(files).map(([name, value]) => [name, typeof value === 'string' ? value : JSON.stringify(value)]));
  const program = spawnProgram({ display, home: makeHome(contents), sessionBus: bus.address, environment: accessibleProgram });
  running.push(program);
  const reader = await a11y.reader(program.pid!);
  const { toolkitVersion, embedded, webRoot } = reader.found!;
  console.info(
    embedded
      ? `GTK ${toolkitVersion} hangs no web content under its window: the web process's root ${webRoot?.join(', ')} was handed to the registry (Socket.Embed)`
      : `GTK ${toolkitVersion}: the web content found under the window, with no embedding step`,
  );
  await reader.waitFor('the home screen in the tree', (tree) => findFirst(tree, 'heading', "Today's Progress") && findFirst(tree, 'heading', 'Lunch'));
  return reader;
}

const foods = { 'foods.json': { foods: [chickenBreast, rice] } };

/** The first node of `role` after the heading named `heading`, in reading order. */
function after(tree: AccessibleNode, heading: string, role: string, name: string | RegExp): AccessibleNode {
  const nodes = allNodes(tree);
  const start = nodes.findIndex((node) => node.role === 'heading' && node.name === heading);
  const found = nodes.slice(start).find((node) => node.role === role && (typeof name === 'string' ? node.name === name : name.test(node.name)));
  if (start < 0 || found === undefined) throw new Error(`no ${role} ${String(name)} after the heading ${heading}:\n${outline(tree).join('\n')}`);
  return found;
}

/** What a screen reader reads of the part of the tree from the heading named `from` up to the next heading of its level or higher. */
function section(tree: AccessibleNode, from: string): string {
  const nodes = allNodes(tree);
  const start = nodes.findIndex((node) => node.role === 'heading' && node.name === from);
  if (start < 0) throw new Error(`no heading ${from}`);
  const level = Number(nodes[start].attributes?.level);
  const end = nodes.findIndex((node, index) => index > start && node.role === 'heading' && Number(node.attributes?.level) <= level);
  // Leaves only: a parent's reading already holds its children's.
  return nodes
    .slice(start + 1, end < 0 ? undefined : end)
    .filter((node) => (node.children ?? []).length === 0 || node.text !== undefined)
    .filter((node, _index, kept) => !kept.some((other) => other !== node && other.text !== undefined && isBelow(node, other)))
    .map(reading)
    .filter(Boolean)
    .join(' | ');
}

function isBelow(node: AccessibleNode, ancestor: AccessibleNode): boolean {
  return node.path.length > ancestor.path.length && ancestor.path.every((index, depth) => node.path[depth] === index);
}

describe('the home screen, as a screen reader meets it', () => {
  test('has its landmarks and headings, and a name on every control', async () => {
    const reader = await start(foods);
    const tree = await reader.tree();
    console.info(`The home screen's tree:\n${outline(tree).join('\n')}`);
    expect(landmarksOf(tree)).toEqual(['banner', 'navigation', 'main']);
    expect(headingsOf(tree)).toEqual(['1 Fuelog', "2 Today's Progress", '2 Meals', '3 Breakfast', '3 Lunch', '3 Dinner', '3 Snacks']);
    expect(controlsOf(tree).filter((control) => control.name.trim() === '').map((control) => control.path)).toEqual([]);
    expect(controlsOf(tree).length).toBeGreaterThan(10);
  });
});

describe('a food logged through AT-SPI alone', () => {
  test('"Add food" for Lunch, a search, a result, a quantity, and the entry and totals in the tree', async () => {
    const reader = await start(foods);
    const home = await reader.tree();
    await reader.action(after(home, 'Lunch', 'push button', /Add food/), 'press');

    const opened = await reader.waitFor('the dialog "Add Food to Lunch"', (tree) => findFirst(tree, 'dialog', 'Add Food to Lunch') && tree);
    // Only the dialog is left in the tree: what is behind it is hidden from assistive technology.
    expect((opened.children ?? []).map((child) => `${child.role} ${child.name}`)).toEqual(['dialog Add Food to Lunch']);
    const search = findOne(opened, 'entry', 'Search Food:');
    await reader.typeInto(search, 'chi');
    const result = await reader.waitFor('the result "Chicken Breast"', (tree) => findFirst(tree, 'list item', 'Chicken Breast'));
    await reader.action(result, 'select');

    const chosen = await reader.waitFor('the chosen food in the field', (tree) =>
      findFirst(tree, 'entry', 'Search Food:')?.text === 'Chicken Breast' && tree,
    );
    await reader.typeInto(findOne(chosen, 'entry', 'Quantity (g):'), '150');
    const portion = await reader.waitFor('the portion worked out', (tree) =>
      reading(findOne(tree, 'dialog', 'Add Food to Lunch')).includes('Protein: 46.5g') && tree,
    );
    expect(reading(findOne(portion, 'dialog', 'Add Food to Lunch'))).toContain('Protein: 46.5g Carbs: 0g Fats: 5.4g Calories: 248 kcal');
    await reader.action(findOne(portion, 'push button', 'Add to Meal'), 'press');

    const logged = await reader.waitFor('the entry under Lunch', (tree) => !findFirst(tree, 'dialog', /./) && section(tree, 'Lunch').includes('Chicken Breast') && tree);
    expect(section(logged, 'Lunch')).toMatch(/^Chicken Breast \| 248 kcal \| Remove food \| 150 g \| .*46\.5g \| Protein \| 0g \| Carbohydrate \| 5\.4g \| Fat \| 248 kcal \| Calories/);
    expect(section(logged, "Today's Progress")).toMatch(/^248 \| kcal \| of 1918/);
    await poll('the entry in meals.json', () => {
      const stored = JSON.parse(running[0].readDataFile('meals.json')?.toString() ?? '{}') as { meals?: { name: string; foods: { name: string; quantity: number }[] }[] };
      return stored.meals?.find((meal) => meal.name === 'Lunch')?.foods.some((entry) => entry.name === 'Chicken Breast' && entry.quantity === 150);
    });
  });
});
