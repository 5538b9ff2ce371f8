import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import axe from 'axe-core';
import { afterEach, describe, expect, it } from 'vitest';
import type { Food } from '../../nutrition/records';
import { ingredientFromFood, makeRecipeFood } from '../../nutrition/recipes';
import { blockingFindings, findingsOf, RULES_JSDOM_CANNOT_JUDGE } from '../../testing/axeFindings';
import { renderWithAppState, type StoredData } from '../../testing/renderWithAppState';
import { banana, chickenBreast, oats, yogurt } from '../../testing/sampleFoods';
import { AppShell } from '../shell/AppShell';

type User = ReturnType<typeof userEvent.setup>;

const foods = [oats, yogurt, banana];
const porridge = makeRecipeFood(
  { id: 'food-1700000000099', name: 'Porridge' },
  { ingredients: [ingredientFromFood(oats, 80), ingredientFromFood(yogurt, 200), ingredientFromFood(banana, 1, banana.portions![0])], servings: 2 },
);

async function showAt(path: string, data: StoredData) {
  window.history.replaceState(null, '', path);
  const view = await renderWithAppState(<AppShell />, data);
  return { ...view, user: userEvent.setup() };
}

async function addIngredient(user: User, search: string, name: string, amount: string, portion?: string) {
  await user.type(screen.getByLabelText('Add an ingredient:'), search);
  await user.click(within(screen.getByRole('list', { name: 'Matching foods' })).getByRole('button', { name: new RegExp(`^${name}`) }));
  if (portion !== undefined) await user.selectOptions(screen.getByRole('combobox', { name: 'Quantity in' }), portion);
  await user.type(screen.getByLabelText(`Amount of ${name}:`), `${amount}{Enter}`);
}

function figures(row: string): string[] {
  const cells = within(screen.getByRole('row', { name: (name) => name.startsWith(row) })).getAllByRole('cell');
  return cells.map((cell) => cell.textContent ?? '');
}

function storedFoods(bridge: Awaited<ReturnType<typeof renderWithAppState>>['bridge']): Food[] {
  return (bridge.fileValue('foods.json', 'foods') ?? []) as Food[];
}

afterEach(() => {
  window.history.replaceState(null, '', '/');
});

describe('the recipe editor', () => {
  it('is opened by "New Recipe", builds a recipe from searched foods and saves it as a food', async () => {
    const { user, bridge } = await showAt('/database', { foods });
    await user.click(screen.getByRole('button', { name: 'New Recipe' }));
    expect(window.location.pathname).toBe('/recipes/new');
    await user.type(screen.getByLabelText('Recipe Name:'), 'Porridge');
    await addIngredient(user, 'oat', 'Oats', '80');
    await addIngredient(user, 'yog', 'Yogurt', '200');
    await addIngredient(user, 'ban', 'Banana', '1', 'banana (120 g)');
    // Enter added the ingredient and did not save the recipe.
    expect(window.location.pathname).toBe('/recipes/new');
    expect(figures('Whole recipe (400 g)')).toEqual(['32.12g', '88.96g', '6.76g', '536 kcal']);
    await user.clear(screen.getByLabelText('Servings:'));
    await user.type(screen.getByLabelText('Servings:'), '2');
    expect(figures('Per serving (of 2)')).toEqual(['16.06g', '44.48g', '3.38g', '268 kcal']);
    expect(figures('Per 100 g')).toEqual(['8.03g', '22.24g', '1.69g', '134 kcal']);
    await user.click(screen.getByRole('button', { name: 'Save' }));
    expect(window.location.pathname).toBe('/database');
    const row = screen.getByRole('row', { name: /^Porridge/ });
    expect(within(row).getAllByRole('cell').map((cell) => cell.textContent)).toEqual(['Porridge', 'g', '400', '32.12g', '88.96g', '6.76g', '536 kcal', 'EditDelete']);
    const saved = storedFoods(bridge).find((food) => food.name === 'Porridge')!;
    expect(saved).toMatchObject({ unit: 'g', macroPer: 400, portions: [{ name: 'serving', quantity: 200 }] });
    expect(saved.recipe).toEqual({ ...porridge.recipe, ingredients: porridge.recipe!.ingredients });
  });

  it('opens a recipe from its row\'s "Edit", and an edit works its fields out anew', async () => {
    const { user, bridge } = await showAt('/database', { foods: [...foods, porridge] });
    await user.click(within(screen.getByRole('row', { name: /^Porridge/ })).getByRole('button', { name: 'Edit Porridge' }));
    expect(window.location.pathname).toBe(`/recipes/${porridge.id}`);
    expect(screen.getByLabelText('Recipe Name:')).toHaveValue('Porridge');
    await user.type(screen.getByLabelText('Cooked weight (optional):'), '1000');
    await user.clear(screen.getByLabelText('Oats'));
    await user.type(screen.getByLabelText('Oats'), '40');
    await user.click(screen.getByRole('button', { name: 'Remove Banana' }));
    await user.click(screen.getByRole('button', { name: 'Save' }));
    const saved = storedFoods(bridge).find((food) => food.id === porridge.id)!;
    // 40 g of oats (5.4, 27.2, 2.8, 156) and the yogurt, in 1000 g of the cooked dish.
    expect(saved).toMatchObject({ unit: 'g', macroPer: 1000, protein: 25.4, carbs: 34.4, fats: 3.6, calories: 274, portions: [{ name: 'serving', quantity: 500 }] });
    expect(saved.recipe!.ingredients.map((ingredient) => [ingredient.name, ingredient.quantity])).toEqual([['Oats', 40], ['Yogurt', 200]]);
    expect(saved.recipe!.cookedQuantity).toBe(1000);
  });

  it('refuses to save a recipe without ingredients or servings, saying why', async () => {
    const { user, bridge } = await showAt('/recipes/new', { foods });
    await user.type(screen.getByLabelText('Recipe Name:'), 'Nothing');
    await user.clear(screen.getByLabelText('Servings:'));
    await user.click(screen.getByRole('button', { name: 'Save' }));
    expect(screen.getByText('Add at least one ingredient.')).toHaveFocus();
    expect(screen.getByText('Enter the number of servings, above 0.')).toBeInTheDocument();
    expect(window.location.pathname).toBe('/recipes/new');
    expect(storedFoods(bridge)).toEqual(foods);
  });

  it('shows a recipe that does not add up as stored, and says so', async () => {
    await showAt(`/recipes/${porridge.id}`, { foods: [{ ...porridge, protein: 1 }] });
    expect(screen.getByRole('note')).toHaveTextContent(/do not follow from its ingredients/);
    expect(figures('Whole recipe')[0]).toBe('32.12g');
  });

  it('says so when a path names no recipe', async () => {
    await showAt(`/recipes/${chickenBreast.id}`, { foods: [chickenBreast] });
    expect(screen.getByRole('heading', { name: 'Recipe not found' })).toBeInTheDocument();
  });
});

describe('axe-core finds nothing serious or critical in the recipe editor', () => {
  it.each([
    ['a new recipe', '/recipes/new', async () => {}],
    ['a recipe with ingredients and an ingredient being chosen', `/recipes/${porridge.id}`, async (user: User) => {
      await user.type(screen.getByLabelText('Add an ingredient:'), 'a');
    }],
    ['the faults of a refused save', '/recipes/new', async (user: User) => user.click(screen.getByRole('button', { name: 'Save' }))],
    ['the food database with a recipe', '/database', async () => {}],
  ])('on %s', async (_state, path, arrange) => {
    const { user, container } = await showAt(path, { foods: [...foods, porridge] });
    await arrange(user);
    const results = await axe.run(container, {
      resultTypes: ['violations'],
      rules: Object.fromEntries(RULES_JSDOM_CANNOT_JUDGE.map((rule) => [rule, { enabled: false }])),
    });
    expect(blockingFindings(findingsOf(results.violations))).toEqual([]);
  });
});

describe('"Save as recipe"', () => {
  const breakfast = [
    { id: `${oats.id}-1700000000500`, name: 'Oats', quantity: 80, unit: 'g', protein: 10.8, carbs: 54.4, fats: 5.6, calories: 311 },
    { id: `${banana.id}-1700000000600`, name: 'Banana', quantity: 120, unit: 'g', protein: 1.32, carbs: 27.36, fats: 0.36, calories: 107, portion: { name: 'banana', count: 1 } },
  ];
  const day = [{ name: 'Breakfast', foods: breakfast }, { name: 'Lunch', foods: [] }, { name: 'Dinner', foods: [] }, { name: 'Snacks', foods: [] }];

  const pastDay = { date: '2026-03-14', endedAt: '2026-03-14T21:00:00.000Z', meals: day, targets: { protein: 1, carbs: 1, fats: 1, calories: 1 } };
  it.each([
    ['today\'s meal', '/', { meals: day }, 'meals.json', 'meals', day],
    ['a past day\'s meal', '/history/2026-03-14', { history: { '2026-03': [pastDay] } }, 'history/2026-03.json', 'days', [pastDay]],
  ])('on %s makes a recipe of its entries, one serving, and opens it in the editor', async (_case, path, data, file, key, held) => {
    const { user, bridge } = await showAt(path, { foods, ...data });
    await user.click(await screen.findByRole('button', { name: 'Save as recipe: Breakfast' }, { timeout: 20_000 }));
    expect(window.location.pathname).toMatch(/^\/recipes\/food-\d+$/);
    expect(screen.getByLabelText('Recipe Name:')).toHaveValue('Breakfast recipe');
    expect(screen.getByLabelText('Servings:')).toHaveValue(1);
    expect(screen.getByLabelText('Banana')).toHaveValue(1);
    await expect.poll(() => storedFoods(bridge).find((food) => food.name === 'Breakfast recipe')).toMatchObject({
      unit: 'g',
      macroPer: 200,
      protein: 12.12,
      calories: 418,
      recipe: { servings: 1, ingredients: [{ foodId: oats.id, quantity: 80 }, { foodId: banana.id, portion: { name: 'banana', count: 1 } }] },
    });
    // The meal stays as it was.
    expect(bridge.fileValue(file, key)).toEqual(held);
  });

  it('is not offered on a meal without entries', async () => {
    await showAt('/', { meals: day });
    expect(screen.queryByRole('button', { name: 'Save as recipe: Lunch' })).toBeNull();
  });
});
