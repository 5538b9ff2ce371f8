import { describe, expect, test } from 'vitest';
import { ingredientFromFood, makeRecipeFood } from '../../nutrition/recipes';
import { banana, oats, yogurt } from '../../testing/sampleFoods';
import { controlsOf, findFirst, findOne, headingsOf, outline, repeatedControls, screenReaderPerFile } from '../../testing/program/harness';

// The recipe editor as a screen reader meets it: through AT-SPI alone, every control named, and
// named once.

const startReading = screenReaderPerFile();

const porridge = makeRecipeFood(
  { id: 'food-1700000000099', name: 'Porridge' },
  { ingredients: [ingredientFromFood(oats, 80), ingredientFromFood(yogurt, 200), ingredientFromFood(banana, 1, banana.portions![0])], servings: 2 },
);

describe('the recipe editor through AT-SPI', () => {
  test('is opened from its row, and names each of its controls once', async () => {
    const { reader } = await startReading({ 'foods.json': { foods: [oats, yogurt, banana, porridge] } });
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
