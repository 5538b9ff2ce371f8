import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Food } from '../../nutrition/records';
import { ReferenceDataError, type ReferenceCatalogue } from '../../nutrition/reference/referenceFoods';
import { referenceCatalogueOfRows } from '../../testing/referenceData';
import { chickenBreast, rice } from '../../testing/sampleFoods';
import { AddFoodToMealDialog } from './AddFoodToMealDialog';

const catalogue = referenceCatalogueOfRows(
  ['01123', 'Egg, whole, raw, fresh', 12.56, 0.72, 9.51, 143, 0, 0.37, 3.126, 142, [['large', 50], ['medium', 44]]],
  ['01129', 'Egg, whole, cooked, hard-boiled', 12.58, 1.12, 10.61, 155, 0, 1.12, 3.267, 124, [['large', 50]]],
  ['05062', 'Chicken, broilers or fryers, breast, meat only, raw', 22.5, 0, 2.62, 114, 0, 0, 0.563, 45, []],
);
const eggs: Food = { ...chickenBreast, id: 'food-1700000000009', name: 'Eggs from the farm' };

function renderDialog(options: { load?: () => Promise<ReferenceCatalogue>; foods?: Food[]; recentFoods?: Food[] } = {}) {
  const load = vi.fn(options.load ?? (() => Promise.resolve(catalogue)));
  const onAddFood = vi.fn();
  const onClose = vi.fn();
  const onAddToMyFoods = vi.fn();
  const user = userEvent.setup();
  const view = render(
    <AddFoodToMealDialog
      isOpen={true}
      mealName="Breakfast"
      foods={options.foods ?? [eggs, chickenBreast, rice]}
      recentFoods={options.recentFoods}
      referenceFoods={load}
      onAddToMyFoods={onAddToMyFoods}
      onAddFood={onAddFood}
      onClose={onClose}
    />,
  );
  return { ...view, user, load, onAddFood, onClose, onAddToMyFoods };
}

const searchField = () => screen.getByRole('combobox', { name: 'Search Food:' }) as HTMLInputElement;
const names = (list: HTMLElement) => within(list).getAllByRole('option').map((option) => option.textContent);
const referenceList = () => screen.findByRole('listbox', { name: 'Reference foods' });
const activeText = () => {
  const id = searchField().getAttribute('aria-activedescendant');
  return id === null ? null : document.getElementById(id)?.textContent;
};

afterEach(() => {
  vi.restoreAllMocks();
});

describe('the add-food dialog with reference foods', () => {
  it('loads them at the first search, not at opening, and lists them below the own foods under their heading', async () => {
    const { user, load, container } = renderDialog();
    await user.click(searchField());
    expect(load).not.toHaveBeenCalled();

    await user.type(searchField(), 'egg');
    expect(load).toHaveBeenCalledTimes(1);
    expect(names(screen.getByRole('listbox', { name: 'My foods' }))).toEqual(['Eggs from the farm']);
    expect(names(await referenceList())).toEqual(['Egg, whole, raw, fresh', 'Egg, whole, cooked, hard-boiled']);
    const box = container.querySelector('.search-results')!;
    // The heading is an element of its own, after the own foods and before the reference ones.
    const parts = [...box.children].map((child) => child.className);
    expect(parts).toEqual(['food-search-list', 'reference-foods-heading', 'reference-food-list']);
    expect(box.querySelector('.reference-foods-heading')).toHaveTextContent(/^Reference foods$/);
    expect(searchField()).toHaveAttribute('aria-controls', expect.stringContaining(' '));
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('lists reference foods under "No foods found" when no own food matches', async () => {
    const { user, container } = renderDialog({ foods: [rice] });
    await user.type(searchField(), 'egg');
    expect(names(await referenceList())).toHaveLength(2);
    expect(container.querySelector('.no-results')).toHaveTextContent(/^No foods found$/);
  });

  it('says in one line that they cannot be had, and the own foods work on', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { user, container, onAddFood } = renderDialog({
      load: () => Promise.reject(new ReferenceDataError('the data hold no foods')),
    });
    await user.type(searchField(), 'egg');
    expect(await screen.findByText('The reference foods could not be loaded: the data hold no foods')).toHaveClass('reference-foods-fault');
    expect(container.querySelectorAll('.search-results p')).toHaveLength(1);
    expect(screen.queryByRole('listbox', { name: 'Reference foods' })).toBeNull();

    await user.click(screen.getByRole('option', { name: 'Eggs from the farm' }));
    await user.type(screen.getByLabelText('Quantity (g):'), '100{Enter}');
    expect(onAddFood).toHaveBeenCalledWith(expect.objectContaining({ name: 'Eggs from the farm', quantity: 100 }));
  });

  it('chooses one as an own food: unit g, per 100, its measures as portions, and an entry of its own id', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000123456);
    const { user, container, onAddFood } = renderDialog();
    await user.type(searchField(), 'egg');
    await user.click(within(await referenceList()).getByText('Egg, whole, raw, fresh'));
    expect(searchField()).toHaveValue('Egg, whole, raw, fresh');
    const unit = screen.getByRole('combobox', { name: 'Quantity in' }) as HTMLSelectElement;
    expect([...unit.options].map((option) => option.textContent)).toEqual(['g', 'large (50 g)', 'medium (44 g)']);
    await user.selectOptions(unit, 'large (50 g)');
    await user.type(screen.getByLabelText('Quantity (large):'), '2');
    expect(container.querySelector('.calculated-macros h3')).toHaveTextContent('Calculated Macros:');
    expect([...container.querySelectorAll('.calculated-macros p')].map((p) => p.textContent)).toEqual([
      'Protein: 12.56g',
      'Carbs: 0.72g',
      'Fats: 9.51g',
      'Calories: 143 kcal',
    ]);
    await user.click(screen.getByRole('button', { name: 'Add to Meal' }));
    expect(onAddFood).toHaveBeenCalledWith({
      id: 'usda-01123-1700000123456',
      name: 'Egg, whole, raw, fresh',
      quantity: 100,
      unit: 'g',
      protein: 12.56,
      carbs: 0.72,
      fats: 9.51,
      calories: 143,
      portion: { name: 'large', count: 2 },
    });
  });

  it('offers "Add to my foods" beside a chosen reference food only, and copies it once', async () => {
    const { user, onAddToMyFoods } = renderDialog();
    await user.type(searchField(), 'egg');
    await user.click(screen.getByRole('option', { name: 'Eggs from the farm' }));
    expect(screen.queryByRole('button', { name: 'Add to my foods' })).toBeNull();

    await user.clear(searchField());
    await user.type(searchField(), 'egg');
    await user.click(within(await referenceList()).getByText('Egg, whole, raw, fresh'));
    await user.click(screen.getByRole('button', { name: 'Add to my foods' }));
    expect(onAddToMyFoods).toHaveBeenCalledTimes(1);
    expect(onAddToMyFoods).toHaveBeenCalledWith(
      expect.objectContaining({
        id: 'usda-01123',
        name: 'Egg, whole, raw, fresh',
        unit: 'g',
        macroPer: 100,
        portions: [
          { name: 'large', quantity: 50 },
          { name: 'medium', quantity: 44 },
        ],
      }),
    );
    expect(screen.getByRole('status')).toHaveTextContent('Added to my foods');
    expect(screen.queryByRole('button', { name: 'Add to my foods' })).toBeNull();
  });

  it('offers a reference food from Recent like an own one', async () => {
    const { user } = renderDialog({ recentFoods: [{ ...eggs, id: 'usda-01123', name: 'Egg, whole, raw, fresh', portions: [{ name: 'large', quantity: 50 }] }] });
    await user.click(screen.getByRole('button', { name: 'Egg, whole, raw, fresh' }));
    expect(screen.getByRole('combobox', { name: 'Quantity in' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Add to my foods' })).toBeInTheDocument();
  });
});

describe('the add-food dialog from the keyboard', () => {
  it('moves with Down and Up through own and reference results alike, and Enter chooses', async () => {
    const { user } = renderDialog();
    await user.type(searchField(), 'egg');
    await referenceList();
    expect(searchField()).not.toHaveAttribute('aria-activedescendant');
    await user.keyboard('{ArrowDown}');
    expect(activeText()).toBe('Eggs from the farm');
    expect(screen.getByRole('option', { name: 'Eggs from the farm' })).toHaveClass('active');
    await user.keyboard('{ArrowDown}{ArrowDown}{ArrowDown}');
    // Stops at the last.
    expect(activeText()).toBe('Egg, whole, cooked, hard-boiled');
    await user.keyboard('{ArrowUp}');
    expect(activeText()).toBe('Egg, whole, raw, fresh');
    await user.keyboard('{Enter}');
    expect(searchField()).toHaveValue('Egg, whole, raw, fresh');
    expect(document.activeElement).toBe(searchField());
    expect(searchField()).toHaveAttribute('aria-expanded', 'false');
    expect(screen.getByRole('button', { name: 'Add to my foods' })).toBeInTheDocument();
  });

  it('Up from the first goes back to the field, and Enter there submits as before', async () => {
    const { user, onAddFood } = renderDialog();
    await user.type(searchField(), 'chi');
    await user.keyboard('{ArrowDown}{ArrowUp}');
    expect(searchField()).not.toHaveAttribute('aria-activedescendant');
    await user.keyboard('{Enter}');
    expect(onAddFood).not.toHaveBeenCalled();
    expect(screen.getByRole('option', { name: 'Chicken Breast' })).toBeInTheDocument();
  });

  it('Escape closes the list and Down opens it again on the first result', async () => {
    const { user, container, onClose } = renderDialog();
    await user.type(searchField(), 'chi{ArrowDown}{Escape}');
    expect(container.querySelector('.search-results')).toBeNull();
    expect(searchField()).toHaveAttribute('aria-expanded', 'false');
    expect(searchField()).not.toHaveAttribute('aria-activedescendant');
    expect(onClose).not.toHaveBeenCalled();
    await user.keyboard('{ArrowDown}');
    await waitFor(() => expect(activeText()).toBe('Chicken Breast'));
  });

  it('moves through Recent while the field is empty', async () => {
    const { user } = renderDialog({ recentFoods: [rice, chickenBreast] });
    await user.click(searchField());
    expect(searchField()).toHaveAttribute('aria-expanded', 'true');
    await user.keyboard('{ArrowDown}{ArrowDown}');
    expect(activeText()).toBe('Chicken Breast');
    await user.keyboard('{Enter}');
    expect(searchField()).toHaveValue('Chicken Breast');
  });

  it('keeps the option it is on created in a long, windowed list', async () => {
    const many = Array.from({ length: 400 }, (_, index) => ({ ...chickenBreast, id: `food-${index}`, name: `Chicken ${index + 1}` }));
    const { user } = renderDialog({ foods: many });
    await user.type(searchField(), 'chicken');
    await user.keyboard('{ArrowUp}');
    // From the field, Up goes to the last result: the own foods' last, unless reference foods follow.
    await waitFor(() => expect(activeText()).toBe('Chicken, broilers or fryers, breast, meat only, raw'));
    await user.keyboard('{ArrowUp}');
    expect(activeText()).toBe('Chicken 400');
  });
});
