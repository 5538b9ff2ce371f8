import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { ReferenceDataError } from '../../nutrition/reference/referenceFoods';
import { referenceCatalogueOfRows } from '../../testing/referenceData';
import { oats } from '../../testing/sampleFoods';
import { IngredientSearch } from './IngredientSearch';

const catalogue = referenceCatalogueOfRows(
  ['01123', 'Egg, whole, raw, fresh', 12.56, 0.72, 9.51, 143, 0, 0.37, 3.126, 142, [['large', 50]]],
  ['08120', 'Cereals, oats, regular and quick, not fortified, dry', 13.15, 67.7, 6.52, 379, 10.1, 0.99, 1.11, 6, [['cup', 81]]],
);

function renderSearch(load = vi.fn(() => Promise.resolve(catalogue))) {
  const onAdd = vi.fn();
  render(<IngredientSearch foods={[oats]} referenceFoods={load} onAdd={onAdd} />);
  return { user: userEvent.setup(), onAdd, load };
}

describe('IngredientSearch', () => {
  it('offers reference foods below the user\'s own, loaded at the first search, and adds one in a portion as a snapshot', async () => {
    const { user, onAdd, load } = renderSearch();
    expect(load).not.toHaveBeenCalled();

    await user.type(screen.getByLabelText('Add an ingredient:'), 'egg');
    expect(screen.getByText('No food of yours matches.')).toBeInTheDocument();
    await user.click(await screen.findByRole('button', { name: /^Egg, whole, raw, fresh/ }));
    await user.selectOptions(screen.getByRole('combobox', { name: 'Quantity in' }), 'large (50 g)');
    await user.type(screen.getByLabelText('Amount of Egg, whole, raw, fresh:'), '2');
    await user.click(screen.getByRole('button', { name: 'Add Ingredient' }));

    expect(load).toHaveBeenCalledTimes(1);
    expect(onAdd).toHaveBeenCalledWith({
      foodId: 'usda-01123', name: 'Egg, whole, raw, fresh', quantity: 100, unit: 'g',
      protein: 12.56, carbs: 0.72, fats: 9.51, calories: 143, portion: { name: 'large', count: 2 },
    });
  });

  it('lists the user\'s matching foods first and the reference foods after them', async () => {
    const { user } = renderSearch();
    await user.type(screen.getByLabelText('Add an ingredient:'), 'oat');
    await screen.findByRole('list', { name: 'Matching reference foods' });
    expect(screen.getAllByRole('button', { name: /oat/i }).map((button) => button.textContent)).toEqual([
      'Oats per 100 g',
      'Cereals, oats, regular and quick, not fortified, dry per 100 g',
    ]);
  });

  it('says in one line when the reference foods cannot be had, and still finds the user\'s own', async () => {
    const { user } = renderSearch(vi.fn(() => Promise.reject(new ReferenceDataError('the data are damaged'))));
    await user.type(screen.getByLabelText('Add an ingredient:'), 'oa');
    expect(await screen.findByText(/the data are damaged/)).toHaveClass('ingredient-reference-fault');
    expect(screen.getByRole('button', { name: /^Oats/ })).toBeInTheDocument();
  });
});
