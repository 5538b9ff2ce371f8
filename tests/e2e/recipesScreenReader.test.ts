import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import { ingredientFromFood, makeRecipeFood } from '../../nutrition/recipes';
import { banana, oats, yogurt } from '../../testing/sampleFoods';
import {
  accessibleProgram,
  controlsOf,
  findFirst,
  findOne,
  headingsOf,
  makeHome,
  outline,
  repeatedControls,
  spawnProgram,
  startAccessibilityBus,
  startDisplay,
  startSessionBus,
  type AccessibilityBus,
  type Display,
  type ProgramProcess,
  type SessionBus,
} from '../../testing/program/harness';

// The recipe editor as a screen reader meets it: through AT-SPI alone, every control named, and
// named once.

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

const porridge = makeRecipeFood(
  { id: 'food-1700000000099', name: 'Porridge' },
  { ingredients: [ingredientFromFood(oats, 80), ingredientFromFood(yogurt, 200), ingredientFromFood(banana, 1, banana.portions![0])], servings: 2 },
);

describe('the recipe editor through AT-SPI', () => {
  test('is opened from its row, and names each of its controls once', async () => {
    const home = makeHome({ 'foods.json': JSON.stringify({ foods: [oats, yogurt, banana, porridge] }) });
    const program = spawnProgram({ display, home, sessionBus: bus.address, environment: accessibleProgram });
    running.push(program);
    const reader = await a11y.reader(program.pid!);
    const start = await reader.waitFor('the home screen in the tree', (tree) => findFirst(tree, 'link', 'Food Database') && tree);
    await reader.action(findOne(start, 'link', 'Food Database'), 'jump');
    const database = await reader.waitFor('the food table', (tree) => findFirst(tree, 'push button', 'Edit Porridge') && tree);
    expect(findFirst(database, 'push button', 'New Recipe')).toBeTruthy();
    await reader.action(findOne(database, 'push button', 'Edit Porridge'), 'press');
    const editor = await reader.waitFor('the recipe editor', (tree) => findFirst(tree, 'push button', 'Remove Banana') && tree);
    console.info(`The recipe editor's tree:\n${outline(editor).join('\n')}`);
    expect(headingsOf(editor)).toEqual(expect.arrayContaining(['2 Edit Recipe', '3 Ingredients', '3 Figures']));
    const controls = controlsOf(editor);
    expect(controls.filter((control) => control.name.trim() === '').map((control) => control.role)).toEqual([]);
    expect(repeatedControls(editor)).toEqual([]);
    const names = controls.map((control) => control.name);
    for (const name of ['Recipe Name:', 'Oats', 'Remove Oats', 'Yogurt', 'Banana', 'Add an ingredient:', 'Servings:', 'Cooked weight (optional):', 'Cancel', 'Save']) {
      expect(names).toContain(name);
    }
  });
});
