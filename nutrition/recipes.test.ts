import { describe, expect, test } from 'vitest';
import {
  changeIngredientAmount,
  ingredientFromEntry,
  ingredientFromFood,
  makeRecipeFood,
  perHundredGrams,
  perServing,
  recipeAddsUp,
  recipeFoodFields,
  recipeFromEntries,
  wholeWeight,
} from './recipes';
import { makePortionEntry, offeredPortions, portionQuantity } from './portions';
import { makeMealEntry } from './numberRules';
import type { Recipe, RecipeIngredient } from './records';
import { replacing, storedForm } from './stored/storedForm';
import { dropsUnusableParts, unusableParts } from './stored/storedFields';
import { usableFoods } from './stored/usableStoredData';
import { banana, oats, rice, yogurt } from '../testing/sampleFoods';

// 80 g of oats (10.8, 54.4, 5.6, 311), 200 g of yogurt (20, 7.2, 0.8, 118) and one 120 g banana
// (1.32, 27.36, 0.36, 107): 400 g holding 32.12 g protein, 88.96 g carbs, 6.76 g fat, 536 kcal.
const porridge: RecipeIngredient[] = [
  ingredientFromFood(oats, 80),
  ingredientFromFood(yogurt, 200),
  ingredientFromFood(banana, 1, banana.portions![0]),
];
const totals = { protein: 32.12, carbs: 88.96, fats: 6.76, calories: 536 };

describe('a recipe food', () => {
  test('an ingredient is a snapshot of its food, counted in its portion where given', () => {
    expect(porridge[2]).toEqual({
      foodId: banana.id,
      name: 'Banana',
      quantity: 120,
      unit: 'g',
      protein: 1.32,
      carbs: 27.36,
      fats: 0.36,
      calories: 107,
      portion: { name: 'banana', count: 1 },
    });
  });

  test('weighed as the sum of its ingredients, is logged by the gram and by the serving', () => {
    const fields = recipeFoodFields({ ingredients: porridge, servings: 2 });
    expect(fields).toEqual({ unit: 'g', macroPer: 400, ...totals, portions: [{ name: 'serving', quantity: 200 }] });
    const food = makeRecipeFood({ id: 'food-1', name: 'Porridge' }, { ingredients: porridge, servings: 2 });
    const serving = offeredPortions(food)[0]!;
    expect(makePortionEntry(food, serving, 1, 5)).toMatchObject({ quantity: 200, protein: 16.06, carbs: 44.48, fats: 3.38, calories: 268 });
  });

  test('given a cooked weight, is logged by the gram of the cooked dish', () => {
    const recipe: Recipe = { ingredients: porridge, servings: 2, cookedQuantity: 1000 };
    const food = makeRecipeFood({ id: 'food-1', name: 'Porridge' }, recipe);
    expect(food).toMatchObject({ unit: 'g', macroPer: 1000, portions: [{ name: 'serving', quantity: 500 }] });
    // 150 g of 1000: 0.15 of the totals.
    expect(makeMealEntry(food, 150, 5)).toMatchObject({ protein: 4.82, carbs: 13.34, fats: 1.01, calories: 80 });
    expect(perHundredGrams(recipe)).toEqual({ protein: 3.21, carbs: 8.9, fats: 0.68, calories: 53.6 });
    expect(perServing(recipe)).toEqual({ protein: 16.06, carbs: 44.48, fats: 3.38, calories: 268 });
  });

  test('with an ingredient whose weight is not known and no cooked weight, is logged by the serving alone', () => {
    const riceServing = ingredientFromFood(rice, 1);
    const recipe: Recipe = { ingredients: [porridge[0]!, riceServing], servings: 4 };
    expect(wholeWeight(recipe)).toBeUndefined();
    expect(perHundredGrams(recipe)).toBeUndefined();
    const food = makeRecipeFood({ id: 'food-1', name: 'Rice bowl' }, recipe);
    expect(food).toMatchObject({ unit: 'serving', macroPer: 4, protein: 11.11, portions: [] });
    // One serving of four.
    expect(makeMealEntry(food, 1, 5)).toMatchObject({ quantity: 1, protein: 2.78 });
    // Weighed once cooked, it is logged by weight after all.
    expect(wholeWeight({ ...recipe, cookedQuantity: 640 })).toBe(640);
  });

  test.each([
    ['no ingredients', { ingredients: [], servings: 1 }, 'serving', 1],
    ['servings of 0, taken for 1', { ingredients: porridge, servings: 0 }, 'g', 400],
    ['a cooked weight of 0, taken for none', { ingredients: porridge, servings: 2, cookedQuantity: 0 }, 'g', 400],
    ['three servings of a weight that does not divide', { ingredients: porridge, servings: 3 }, 'g', 400],
  ])('with %s, gives finite fields', (_case, recipe, unit, macroPer) => {
    const fields = recipeFoodFields(recipe as Recipe);
    expect(fields).toMatchObject({ unit, macroPer });
    for (const value of [fields.protein, fields.carbs, fields.fats, fields.calories, ...fields.portions.map((p) => p.quantity)]) {
      expect(Number.isFinite(value)).toBe(true);
    }
  });

  test('three servings of 400 g are portions of 133.33 g, rounded as any portion', () => {
    const food = makeRecipeFood({ id: 'food-1', name: 'Porridge' }, { ingredients: porridge, servings: 3 });
    expect(portionQuantity(offeredPortions(food)[0]!, 1)).toBe(133.33);
  });

  test('an ingredient taken from a logged entry keeps its amounts and its food\'s id', () => {
    const entry = makePortionEntry(banana, banana.portions![0]!, 2, 1700000000999);
    expect(ingredientFromEntry(entry)).toEqual({ ...porridge[2], quantity: 240, protein: 2.64, carbs: 54.72, fats: 0.72, calories: 214, portion: { name: 'banana', count: 2 } });
    expect(recipeFromEntries([entry]).servings).toBe(1);
  });

  test('an ingredient\'s amount changes as a logged entry\'s does', () => {
    const changed = changeIngredientAmount(porridge[2]!, 2, banana);
    expect(changed).toEqual({ ok: true, ingredient: { ...porridge[2], quantity: 240, protein: 2.64, carbs: 54.72, fats: 0.72, calories: 214, portion: { name: 'banana', count: 2 } } });
    const none = { ...porridge[0]!, quantity: 0, protein: 0, carbs: 0, fats: 0, calories: 0 };
    expect(changeIngredientAmount(none, 50, undefined).ok).toBe(false);
    expect(changeIngredientAmount(none, 50, oats)).toMatchObject({ ok: true, ingredient: { quantity: 50, protein: 6.75 } });
  });
});

describe('a stored recipe', () => {
  const food = makeRecipeFood({ id: 'food-9', name: 'Porridge' }, { ingredients: porridge, servings: 2 });

  test('is read as written, and its food adds up', () => {
    const [read] = usableFoods([JSON.parse(JSON.stringify(food))]);
    expect(read).toEqual(food);
    expect(recipeAddsUp(read!)).toBe(true);
  });

  test('whose figures a hand edit changed, keeps them and is told apart', () => {
    const [read] = usableFoods([{ ...food, protein: 1 }]);
    expect(read!.protein).toBe(1);
    expect(recipeAddsUp(read!)).toBe(false);
  });

  test.each([
    ['a recipe that is not a record', 'porridge', undefined],
    ['ingredients that are no list', { ingredients: 'oats', servings: 2 }, { ingredients: [], servings: 2 }],
    [
      'an ingredient that is no record and one with odd fields',
      { ingredients: [5, { name: 'Oats', quantity: 'lots', unit: 'g', protein: 3, extra: true }], servings: -1, cookedQuantity: 'heavy' },
      { ingredients: [{ foodId: '', name: 'Oats', quantity: 0, unit: 'g', protein: 3, carbs: 0, fats: 0, calories: 0 }], servings: 1 },
    ],
  ])('with %s, shows what it can and writes the food back as it stands', (_case, recipe, shown) => {
    const stored = { ...food, recipe };
    const [read] = usableFoods([stored]);
    expect(read!.recipe).toEqual(shown);
    expect(storedForm(read)).toBe(stored);
    // Nothing crashes in the arithmetic, and a save that drops what the page cannot use keeps the file aside.
    if (read!.recipe) expect(Number.isFinite(recipeFoodFields(read!.recipe).protein)).toBe(true);
    expect(unusableParts('foods', [stored]).length).toBeGreaterThan(0);
    const resaved = storedForm([replacing(read!, makeRecipeFood(read!, { ingredients: [], servings: 1 }))]);
    expect(dropsUnusableParts('foods', [stored], resaved)).toBe(true);
  });

  test('an edit keeps the fields of other versions on the ingredients it leaves alone', () => {
    const stored = { ...food, recipe: { ...food.recipe!, ingredients: [{ ...porridge[0], note: 'rolled' }, porridge[1]] } };
    const [read] = usableFoods([stored]);
    const edited = makeRecipeFood(read!, { ingredients: [read!.recipe!.ingredients[0]!], servings: 1 });
    const written = storedForm(replacing(read!, edited)) as { recipe: Recipe };
    expect(written.recipe.ingredients).toEqual([{ ...porridge[0], note: 'rolled' }]);
    expect(unusableParts('foods', [written])).toEqual(unusableParts('foods', [stored]));
  });

  test('a page-made recipe holds nothing the page cannot use', () => {
    expect(unusableParts('foods', [food])).toEqual([]);
  });
});
