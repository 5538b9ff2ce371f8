import { describe, expect, test } from 'vitest';
import { chickenAtLunchDay, chickenBreast, rice } from '../../testing/sampleFoods';
import {
  allNodes,
  controlsOf,
  findAll,
  findFirst,
  findOne,
  headingsOf,
  landmarksOf,
  outline,
  poll,
  reading,
  repeatedControls,
  screenReaderPerFile,
  type AccessibleNode,
  type DataFiles,
  type ProgramProcess,
  type ScreenReader,
} from '../../testing/program/harness';

// The real program as a screen reader meets it: the registry of a private accessibility bus, and
// a client of it that reads the tree and acts through AT-SPI alone (no X input, no WebDriver).

const startReading = screenReaderPerFile();
/** The program the test started last. */
let started: ProgramProcess | undefined;

/** Starts the program on `files` and answers a reader once the home screen is in the tree. */
async function start(files: DataFiles): Promise<ScreenReader> {
  const { program, reader } = await startReading(files);
  started = program;
  const { toolkitVersion, embedded, webRoot } = reader.found!;
  // GTK hangs the web content under the window from 4.14 on; only an older one needs the hand-over.
  const [major, minor] = toolkitVersion.split('.').map(Number);
  expect(embedded).toBe(major === 4 && minor < 14);
  console.info(
    embedded
      ? `GTK ${toolkitVersion} hangs no web content under its window: the web process's root ${webRoot?.join(', ')} was handed to the registry (Socket.Embed)`
      : `GTK ${toolkitVersion}: the web content found under the window, with no embedding step`,
  );
  await reader.waitFor('the home screen in the tree', (tree) => findFirst(tree, 'heading', "Today's Progress") && findFirst(tree, 'heading', 'Lunch'));
  return reader;
}

const foods = { 'foods.json': { foods: [chickenBreast, rice] } };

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

/** Each control as "role: name", with "current" when it says it is the page shown. */
function controlNames(root: AccessibleNode): string[] {
  return controlsOf(root).map((control) => `${control.role}: ${control.name}${control.attributes?.current ? ` (current ${control.attributes.current})` : ''}`);
}

describe('the screens, as a screen reader meets them', () => {
  test('the home screen: landmarks, headings, every control named once, bars with their amounts, the calories as one phrase', async () => {
    const reader = await start({ ...foods, 'meals.json': { meals: chickenAtLunchDay } });
    const tree = await reader.tree();
    console.info(`The home screen's tree:\n${outline(tree).join('\n')}`);
    console.info(`What a screen reader reads of it, in order:\n${reading(tree)}`);
    expect(landmarksOf(tree)).toEqual(['banner', 'navigation', 'main']);
    expect(headingsOf(tree)).toEqual(['1 Fuelog', "2 Today's Progress", '2 Meals', '3 Breakfast', '3 Lunch', '3 Dinner', '3 Snacks']);
    expect(controlNames(tree)).toEqual([
      'link: Home (current page)', 'link: Food Database', 'link: Goals', 'link: History',
      ...['Breakfast', 'Lunch', 'Dinner', 'Snacks'].flatMap((meal) => [
        ...(meal === 'Lunch' ? ['push button: Edit amount: Chicken Breast', 'push button: Remove Chicken Breast from Lunch'] : []),
        `push button: Add food to ${meal}`,
        `push button: Quick Add to ${meal}`,
        ...(meal === 'Lunch' ? ['push button: Save as recipe: Lunch'] : []),
      ]),
      'push button: Reset Day',
    ]);
    expect(repeatedControls(tree)).toEqual([]);

    expect(section(tree, "Today's Progress")).toBe(
      '248 of 1918 kcal | Protein | 46.5g/96g | Protein 46.5 g of 96 g protein | Carbs | 0g/240g | Carbs 0 g of 240 g carbs | Fats | 5.4g/64g | Fats 5.4 g of 64 g fat' +
        ' | These meals were logged on Tue 14 Nov 2023. Reset Day saves them to History.',
    );
    const bars = findAll(tree, (node) => node.role === 'progress bar');
    expect(bars.map(({ name, value, attributes }) => [name, value?.current, value?.maximum, attributes?.valuetext])).toEqual([
      ['Protein', 48, 100, '46.5 g of 96 g protein'],
      ['Carbs', 0, 100, '0 g of 240 g carbs'],
      ['Fats', 8, 100, '5.4 g of 64 g fat'],
    ]);
    expect(section(tree, 'Lunch')).toBe(
      'Chicken Breast | 248 kcal | Edit amount: Chicken Breast | Remove Chicken Breast from Lunch | 150 g | P: 46.5g | C: 0g | F: 5.4g | 46.5g | Protein | 0g | Carbohydrate | 5.4g | Fat | 248 kcal | Calories | Add food to Lunch | Quick Add to Lunch | Save as recipe: Lunch',
    );
  });

  test('the link of the screen shown says so, and the food database names each row\'s buttons by their food', async () => {
    const reader = await start(foods);
    await reader.action(findOne(await reader.tree(), 'link', 'Food Database'), 'jump');
    const database = await reader.waitFor('the food table', (tree) => findFirst(tree, 'push button', 'Edit Rice') && tree);
    expect(controlNames(database).filter((name) => name.startsWith('link'))).toEqual(['link: Home', 'link: Food Database (current page)', 'link: Goals', 'link: History']);
    expect(controlNames(database).filter((name) => name.startsWith('push button'))).toEqual([
      'push button: Add New Food', 'push button: New Recipe', 'push button: Edit Chicken Breast', 'push button: Delete Chicken Breast', 'push button: Edit Rice', 'push button: Delete Rice',
    ]);
    expect(repeatedControls(database)).toEqual([]);
  });

  test('a search that finds nothing says so in a live region', async () => {
    const reader = await start(foods);
    await reader.action(findOne(await reader.tree(), 'push button', 'Add food to Dinner'), 'press');
    const dialog = await reader.waitFor('the dialog', (tree) => findFirst(tree, 'dialog', 'Add Food to Dinner'));
    expect(repeatedControls(dialog)).toEqual([]);
    expect(controlNames(dialog).filter((name) => !name.startsWith('list item'))).toEqual([
      'push button: Close', 'combo box: Search Food:', 'entry: Quantity (units):', 'push button: Cancel', 'push button: Add to Meal',
    ]);
    await reader.typeInto(findOne(dialog, 'combo box', 'Search Food:'), 'xyz');
    const status = await reader.waitFor('"No foods found"', (tree) => findFirst(tree, 'status bar', /./) ?? findAll(tree, (node) => node.text === 'No foods found')[0]);
    expect([status.text, status.attributes?.live, status.attributes?.['xml-roles']]).toEqual(['No foods found', 'polite', 'status']);
  });
});

describe('a food logged through AT-SPI alone', () => {
  test('"Add food" for Lunch, a search, a result, a quantity, and the entry and totals in the tree', async () => {
    const reader = await start(foods);
    const home = await reader.tree();
    await reader.action(findOne(home, 'push button', 'Add food to Lunch'), 'press');

    const opened = await reader.waitFor('the dialog "Add Food to Lunch"', (tree) => findFirst(tree, 'dialog', 'Add Food to Lunch') && tree);
    // Only the dialog is left in the tree: what is behind it is hidden from assistive technology.
    expect((opened.children ?? []).map((child) => `${child.role} ${child.name}`)).toEqual(['dialog Add Food to Lunch']);
    const search = findOne(opened, 'combo box', 'Search Food:');
    await reader.typeInto(search, 'chi');
    const result = await reader.waitFor('the result "Chicken Breast"', (tree) => findFirst(tree, 'list item', 'Chicken Breast'));
    // WebKitGTK offers an option's one action, choosing it, without a name.
    await reader.action(result, '');

    const chosen = await reader.waitFor('the chosen food in the field', (tree) =>
      findFirst(tree, 'combo box', 'Search Food:')?.text === 'Chicken Breast' && tree,
    );
    await reader.typeInto(findOne(chosen, 'entry', 'Quantity (g):'), '150');
    const portion = await reader.waitFor('the portion worked out', (tree) =>
      reading(findOne(tree, 'dialog', 'Add Food to Lunch')).includes('Protein: 46.5g') && tree,
    );
    expect(reading(findOne(portion, 'dialog', 'Add Food to Lunch'))).toContain('Protein: 46.5g Carbs: 0g Fats: 5.4g Calories: 248 kcal');
    await reader.action(findOne(portion, 'push button', 'Add to Meal'), 'press');

    const logged = await reader.waitFor('the entry under Lunch', (tree) => !findFirst(tree, 'dialog', /./) && section(tree, 'Lunch').includes('Chicken Breast') && tree);
    expect(section(logged, 'Lunch')).toMatch(/^Chicken Breast \| 248 kcal \| Edit amount: Chicken Breast \| Remove Chicken Breast from Lunch \| 150 g \| P: 46\.5g \| C: 0g \| F: 5\.4g \| 46\.5g \| Protein /);
    expect(section(logged, "Today's Progress")).toMatch(/^248 of 1918 kcal \| Protein \| 46\.5g\/96g \| Protein 46\.5 g of 96 g protein \|/);
    await poll('the entry in meals.json', () => {
      const stored = JSON.parse(started!.readDataFile('meals.json')?.toString() ?? '{}') as { meals?: { name: string; foods: { name: string; quantity: number }[] }[] };
      return stored.meals?.find((meal) => meal.name === 'Lunch')?.foods.some((entry) => entry.name === 'Chicken Breast' && entry.quantity === 150);
    });
  });
});

describe('the diary through AT-SPI alone', () => {
  test('History, a past day, and Log again: the note in a status region, the entry under today\'s Lunch', async () => {
    const pastDay = { date: '2023-11-14', endedAt: '2023-11-14T21:00:00.000Z', meals: chickenAtLunchDay, targets: { protein: 96, carbs: 240, fats: 64, calories: 1918 } };
    const reader = await start({ ...foods, 'history/2023-11.json': { days: [pastDay] } });
    await reader.action(findOne(await reader.tree(), 'link', 'History'), 'jump');
    const history = await reader.waitFor('the past day in the list', (tree) => findFirst(tree, 'link', /^Tue 14 Nov 2023/) && tree);
    expect(repeatedControls(history)).toEqual([]);
    await reader.action(findOne(history, 'link', /^Tue 14 Nov 2023/), 'jump');

    const pastDayShown = await reader.waitFor('the past day', (tree) => findFirst(tree, 'push button', 'Log again: Lunch') && tree);
    expect(repeatedControls(pastDayShown)).toEqual([]);
    await reader.action(findOne(pastDayShown, 'push button', 'Log again: Lunch'), 'press');
    const note = await reader.waitFor('the note', (tree) => findAll(tree, (node) => node.attributes?.['xml-roles'] === 'status' && !!reading(node))[0]);
    expect([reading(note), note.attributes?.live]).toEqual(["Chicken Breast logged again in today's Lunch.", 'polite']);

    await reader.action(findOne(await reader.tree(), 'link', 'Home'), 'jump');
    const home = await reader.waitFor('the entry under Lunch', (tree) => findFirst(tree, 'push button', 'Remove Chicken Breast from Lunch') && tree);
    expect(section(home, 'Lunch')).toMatch(/^Chicken Breast \| 248 kcal \| Edit amount: Chicken Breast \| Remove Chicken Breast from Lunch \| 150 g \| P: 46\.5g \| C: 0g \| F: 5\.4g \|/);
  });
});
