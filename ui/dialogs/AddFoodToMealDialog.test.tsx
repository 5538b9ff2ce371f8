import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Food } from '../../nutrition/records';
import { bread as sampleBread, breadTwoSlices, chickenBreast, chickenBreast150g, chickpeas, rice } from '../../testing/sampleFoods';
import { ROWS_CREATED_IN_FULL } from '../lists/rowWindow';
import { AddFoodToMealDialog } from './AddFoodToMealDialog';

function renderDialog(foods: Food[] = [chickenBreast, rice, chickpeas], recentFoods?: Food[]) {
  const onAddFood = vi.fn();
  const onClose = vi.fn();
  const user = userEvent.setup();
  const view = render(
    <AddFoodToMealDialog
      isOpen={true}
      mealName="Lunch"
      foods={foods}
      recentFoods={recentFoods}
      onAddFood={onAddFood}
      onClose={onClose}
    />,
  );
  return { ...view, user, onAddFood, onClose };
}

const searchField = () => screen.getByLabelText('Search Food:') as HTMLInputElement;
const quantityField = () => screen.getByRole('spinbutton') as HTMLInputElement;
const addButton = () => screen.getByRole('button', { name: 'Add to Meal' });
const listedNames = () => screen.queryAllByRole('option').map((item) => item.textContent);
const numberedChicken = (count: number): Food[] =>
  Array.from({ length: count }, (_, index) => ({ ...chickenBreast, id: `food-${index}`, name: `Chicken ${index + 1}` }));
const calculatedLines = (container: HTMLElement) =>
  [...container.querySelectorAll('.calculated-macros p')].map((p) => p.textContent);

async function choose(user: ReturnType<typeof userEvent.setup>, search: string, name: string) {
  await user.type(searchField(), search);
  await user.click(screen.getByText(name, { selector: 'li' }));
}

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('AddFoodToMealDialog', () => {
  it('shows nothing while closed', () => {
    const { container } = render(
      <AddFoodToMealDialog isOpen={false} mealName="Lunch" foods={[]} onAddFood={vi.fn()} onClose={vi.fn()} />,
    );
    expect(container).toBeEmptyDOMElement();
  });

  it('opens empty, with the meal in its title and no field focused', () => {
    const { container } = renderDialog();
    expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent(/^Add Food to Lunch$/);
    expect(container.querySelector('.modal-header .close-button')).toHaveTextContent(/^\u00d7$/);
    expect(searchField()).toHaveAttribute('placeholder', 'Type to search foods...');
    expect(searchField()).toHaveAttribute('autocomplete', 'off');
    expect(searchField()).toHaveValue('');
    expect(quantityField()).toHaveAttribute('min', '0');
    expect(quantityField()).toHaveAttribute('step', '0.01');
    expect(quantityField()).toHaveValue(null);
    expect(screen.getByText('Quantity (units):')).toBeInTheDocument();
    expect(screen.queryByText('Calculated Macros:')).toBeNull();
    expect(addButton()).toBeDisabled();
    expect(addButton()).toHaveAttribute('type', 'submit');
    expect(screen.getByRole('button', { name: 'Cancel' })).toHaveAttribute('type', 'button');
    // The keyboard starts in the dialog itself, so no field's focus opens the result list.
    expect(document.activeElement).toBe(screen.getByRole('dialog', { name: 'Add Food to Lunch' }));
  });

  it.each([
    ['chi', ['Chicken Breast', 'Chickpeas']],
    ['CHI', ['Chicken Breast', 'Chickpeas']],
  ])('typing %s lists the matching foods in stored order', async (typed, names) => {
    const { user, container } = renderDialog();
    await user.type(searchField(), typed);
    expect(listedNames()).toEqual(names);
    expect(container.querySelector('.form-group')).toHaveClass('form-group', 'with-results');
    expect(container.querySelector('ul.food-search-list')).not.toBeNull();
  });

  it('says "No foods found" when nothing matches', async () => {
    const { user, container } = renderDialog();
    await user.type(searchField(), 'xyz');
    expect(container.querySelector('.search-results .no-results')).toHaveTextContent(/^No foods found$/);
    expect(container.querySelector('.food-search-list')).toBeNull();
  });

  it('shows no result area for an empty search field, even with focus', async () => {
    const { user, container } = renderDialog();
    await user.click(searchField());
    expect(container.querySelector('.search-results')).toBeNull();
    expect(container.querySelector('.form-group')).not.toHaveClass('with-results');
    await user.type(searchField(), 'r');
    await user.clear(searchField());
    expect(container.querySelector('.search-results')).toBeNull();
  });

  it('clicking a result chooses it, fills the search field and closes the list', async () => {
    const { user, container } = renderDialog();
    await choose(user, 'chi', 'Chicken Breast');
    expect(container.querySelector('.search-results')).toBeNull();
    expect(searchField()).toHaveValue('Chicken Breast');
    expect(screen.getByText('Quantity (g):')).toBeInTheDocument();
    const macros = container.querySelector('.calculated-macros') as HTMLElement;
    expect(within(macros).getByRole('heading', { level: 3 })).toHaveTextContent('Calculated Macros:');
    expect(calculatedLines(container)).toEqual([
      'Protein: 0g',
      'Carbs: 0g',
      'Fats: 0g',
      'Calories: 0 kcal',
    ]);
    // Chosen, the food waits for a quantity, and says so beside the field.
    expect(addButton()).toBeDisabled();
    expect(quantityField()).toHaveAccessibleDescription('Type a quantity above 0 to add.');
    await user.type(quantityField(), '1');
    expect(addButton()).toBeEnabled();
    expect(quantityField()).not.toHaveAccessibleDescription();
    // A food without portions offers no choice of what the quantity is counted in.
    expect(screen.queryByRole('combobox', { name: 'Quantity in' })).toBeNull();
  });

  it('scales the chosen food to the typed quantity and adds exactly what it shows', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000123456);
    const { user, container, onAddFood, onClose } = renderDialog();
    await choose(user, 'chi', 'Chicken Breast');
    await user.type(quantityField(), '150');
    expect(calculatedLines(container)).toEqual([
      'Protein: 46.5g',
      'Carbs: 0g',
      'Fats: 5.4g',
      'Calories: 248 kcal',
    ]);
    onClose.mockImplementation(() => expect(onAddFood).toHaveBeenCalledTimes(1));
    await user.click(addButton());
    expect(onAddFood).toHaveBeenCalledWith({ id: 'food-1700000000001-1700000123456', ...chickenBreast150g });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['left empty', ''],
    ['typed as 0', '0'],
  ])('adds nothing while the quantity is %s, by the button or by Enter', async (_case, typed) => {
    const { user, onAddFood } = renderDialog();
    await choose(user, 'rice', 'Rice');
    if (typed !== '') await user.type(quantityField(), typed);
    expect(addButton()).toBeDisabled();
    await user.click(addButton());
    await user.type(quantityField(), '{Enter}');
    fireEvent.submit((addButton() as HTMLButtonElement).form!);
    expect(onAddFood).not.toHaveBeenCalled();
  });

  it('gives a zero portion for a food described per 0 units, never an infinite one', async () => {
    const perNothing: Food = { ...chickenBreast, id: 'food-9', name: 'Broth', macroPer: 0 };
    const { user, container, onAddFood } = renderDialog([perNothing]);
    await choose(user, 'bro', 'Broth');
    await user.type(quantityField(), '100');
    expect(calculatedLines(container)).toEqual([
      'Protein: 0g',
      'Carbs: 0g',
      'Fats: 0g',
      'Calories: 0 kcal',
    ]);
    await user.click(addButton());
    expect(onAddFood).toHaveBeenCalledWith(
      expect.objectContaining({ quantity: 100, protein: 0, carbs: 0, fats: 0, calories: 0 }),
    );
  });

  it('keeps the choice while the text still matches and drops it otherwise', async () => {
    const { user } = renderDialog();
    await choose(user, 'chi', 'Chicken Breast');
    await user.type(quantityField(), '5');
    await user.type(searchField(), '{Backspace}');
    expect(searchField()).toHaveValue('Chicken Breas');
    expect(addButton()).toBeEnabled();
    expect(screen.getByText('Calculated Macros:')).toBeInTheDocument();

    await user.type(searchField(), 'tx');
    expect(addButton()).toBeDisabled();
    expect(screen.queryByText('Calculated Macros:')).toBeNull();
    expect(screen.getByText('Quantity (units):')).toBeInTheDocument();
  });

  it('clearing the search field clears the choice', async () => {
    const { user } = renderDialog();
    await choose(user, 'chi', 'Chickpeas');
    await user.clear(searchField());
    expect(addButton()).toBeDisabled();
  });

  it('chooses by id, so of two foods with one name only the clicked one is marked', () => {
    const twin: Food = { ...chickenBreast, id: 'food-1700000000009', protein: 20 };
    const { container } = renderDialog([chickenBreast, twin]);
    fireEvent.change(searchField(), { target: { value: 'chicken' } });
    expect(listedNames()).toEqual(['Chicken Breast', 'Chicken Breast']);
    fireEvent.click(screen.getAllByRole('option')[1]!);
    fireEvent.focus(searchField());
    const items = container.querySelectorAll('.food-search-item');
    expect([...items].map((item) => item.classList.contains('selected'))).toEqual([false, true]);
    fireEvent.change(quantityField(), { target: { value: '100' } });
    expect(screen.getByText('Protein: 20g')).toBeInTheDocument();
  });

  it('creates every match of a list up to the length lists create in full, as plain options', () => {
    const { container } = renderDialog(numberedChicken(ROWS_CREATED_IN_FULL));
    fireEvent.change(searchField(), { target: { value: 'chicken' } });
    const items = [...container.querySelectorAll('.food-search-list > li')];
    expect(items.map((item) => item.textContent)).toEqual(numberedChicken(ROWS_CREATED_IN_FULL).map((food) => food.name));
    // No stand-in rows, no set size or position: the options a list of this length has anyway.
    expect(new Set(items.flatMap((item) => item.getAttributeNames()))).toEqual(new Set(['class', 'id', 'role', 'aria-selected']));
  });

  it('creates only the rows near the view of a long list, and the others as the list scrolls', () => {
    const foods = numberedChicken(500);
    const { container } = renderDialog(foods);
    fireEvent.change(searchField(), { target: { value: 'chicken' } });
    const rows = () => screen.getAllByRole('option');
    const positions = () => rows().map((row) => Number(row.getAttribute('aria-posinset')));
    expect(rows().length).toBeLessThan(20);
    expect(positions()[0]).toBe(1);

    // jsdom lays nothing out, so every row counts at the height of a one-line row, 52 px.
    const box = container.querySelector('.search-results')!;
    box.scrollTop = 400 * 52;
    fireEvent.scroll(box);
    expect(positions()).toContain(401);
    expect(positions()).toEqual(positions().map((_, index) => positions()[0]! + index));
    for (const row of rows()) {
      expect(row).toHaveTextContent(`Chicken ${row.getAttribute('aria-posinset')}`);
      expect(row).toHaveAttribute('aria-setsize', '500');
    }
    fireEvent.click(screen.getByText('Chicken 401'));
    expect(searchField()).toHaveValue('Chicken 401');
  });

  it('Enter in the search field without a choice adds nothing', async () => {
    const { user, onAddFood, onClose } = renderDialog();
    await user.type(searchField(), 'chi{Enter}');
    expect(onAddFood).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it('Enter in the quantity field adds the portion', async () => {
    const { user, onAddFood, onClose } = renderDialog();
    await choose(user, 'chi', 'Chicken Breast');
    await user.type(quantityField(), '150{Enter}');
    expect(onAddFood).toHaveBeenCalledWith(expect.objectContaining({ quantity: 150, calories: 248 }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('leaves a negative quantity to the form\'s own validation, which stops the submission', async () => {
    const { user, onAddFood } = renderDialog();
    await choose(user, 'chi', 'Chicken Breast');
    await user.type(quantityField(), '-1');
    await user.click(addButton());
    expect(quantityField().validity.rangeUnderflow).toBe(true);
    expect(onAddFood).not.toHaveBeenCalled();
  });

  it('the close mark, Cancel and Escape close without adding; an Escape with the list open closes only the list', async () => {
    const { user, onAddFood, onClose, container } = renderDialog();
    await user.click(screen.getByRole('button', { name: 'Close' }));
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    await user.type(searchField(), 'chi{Escape}');
    expect(container.querySelector('.search-results')).toBeNull();
    expect(onClose).toHaveBeenCalledTimes(2);
    await user.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalledTimes(3);
    expect(onAddFood).not.toHaveBeenCalled();
  });

  describe('quantity field', () => {
    it('clears a lone 0, since a quantity of 0 shows as an empty field', async () => {
      const { user } = renderDialog();
      await user.type(quantityField(), '0');
      expect(quantityField().value).toBe('');
    });

    it.each([
      ['0.5', '.5', 'Calories: 1 kcal'],
      ['1.50', '1.50', 'Calories: 2 kcal'],
    ])('typed key by key, %s shows as %s', async (typed, shown, calories) => {
      const { user } = renderDialog();
      await choose(user, 'chi', 'Chicken Breast');
      await user.type(quantityField(), typed);
      expect(quantityField().value).toBe(shown);
      expect(screen.getByText(calories)).toBeInTheDocument();
    });
  });

  describe('result list after the search field loses focus', () => {
    function setUpWithFakeTimers() {
      vi.useFakeTimers();
      const view = render(
        <AddFoodToMealDialog
          isOpen={true}
          mealName="Dinner"
          foods={[chickenBreast, rice, chickpeas]}
          onAddFood={vi.fn()}
          onClose={vi.fn()}
        />,
      );
      const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));
      const resultArea = () => view.container.querySelector('.search-results');
      return { ...view, advance, resultArea };
    }

    it('without a choice, hides the list 200 ms after the blur and not before', () => {
      const { advance, resultArea } = setUpWithFakeTimers();
      fireEvent.focus(searchField());
      fireEvent.change(searchField(), { target: { value: 'chi' } });
      fireEvent.blur(searchField());
      advance(199);
      expect(resultArea()).not.toBeNull();
      advance(1);
      expect(resultArea()).toBeNull();
    });

    it('with a choice, leaves a reopened list open after the blur', () => {
      const { advance, resultArea } = setUpWithFakeTimers();
      fireEvent.change(searchField(), { target: { value: 'chi' } });
      fireEvent.click(screen.getByText('Chickpeas'));
      fireEvent.focus(searchField());
      expect(resultArea()).not.toBeNull();
      fireEvent.blur(searchField());
      advance(1000);
      expect(resultArea()).not.toBeNull();
      expect(resultArea()?.querySelector('.selected')).toHaveTextContent('Chickpeas');
    });

    it('decides by the choice at the moment of the blur, not when the timer fires', () => {
      const { advance, resultArea } = setUpWithFakeTimers();
      fireEvent.focus(searchField());
      fireEvent.change(searchField(), { target: { value: 'chi' } });
      fireEvent.blur(searchField());
      // A food is chosen and the list reopened before the pending timer fires.
      advance(100);
      fireEvent.click(screen.getByText('Chicken Breast'));
      fireEvent.focus(searchField());
      expect(resultArea()).not.toBeNull();
      advance(100);
      expect(resultArea()).toBeNull();
    });
  });

  describe('the foods logged lately', () => {
    const recentItems = (container: HTMLElement) => [...container.querySelectorAll('.recent-food-item')].map((item) => item.textContent);

    it('are listed under "Recent" while the search field is empty, and the result area stays shut', async () => {
      const { user, container } = renderDialog(undefined, [rice, chickenBreast]);
      const recent = container.querySelector('.recent-foods') as HTMLElement;
      expect(within(recent).getByRole('heading', { level: 3 })).toHaveTextContent(/^Recent$/);
      expect(within(recent).getByRole('list', { name: 'Recent' })).toHaveClass('recent-food-list');
      expect(recentItems(container)).toEqual(['Rice', 'Chicken Breast']);
      await user.click(searchField());
      expect(container.querySelector('.search-results')).toBeNull();

      await user.type(searchField(), 'chi');
      expect(container.querySelector('.recent-foods')).toBeNull();
      expect(listedNames()).toEqual(['Chicken Breast', 'Chickpeas']);
      await user.type(searchField(), 'xyz');
      expect(container.querySelector('.no-results')).toHaveTextContent(/^No foods found$/);
      await user.clear(searchField());
      expect(recentItems(container)).toEqual(['Rice', 'Chicken Breast']);
    });

    it('are not shown when there are none', () => {
      const { container } = renderDialog(undefined, []);
      expect(container.querySelector('.recent-foods')).toBeNull();
    });

    it('a click chooses the food as a click on a result does', async () => {
      vi.spyOn(Date, 'now').mockReturnValue(1700000123456);
      const { user, container, onAddFood } = renderDialog(undefined, [chickenBreast]);
      await user.click(screen.getByRole('button', { name: 'Chicken Breast' }));
      expect(searchField()).toHaveValue('Chicken Breast');
      expect(container.querySelector('.recent-foods')).toBeNull();
      expect(container.querySelector('.search-results')).toBeNull();
      expect(screen.getByText('Quantity (g):')).toBeInTheDocument();
      await user.type(quantityField(), '150{Enter}');
      expect(onAddFood).toHaveBeenCalledWith({ id: 'food-1700000000001-1700000123456', ...chickenBreast150g });
    });

    it('are reached with Tab and chosen with Enter, which takes focus on to the quantity', async () => {
      const { user } = renderDialog(undefined, [rice, chickenBreast]);
      await user.tab();
      await user.tab();
      expect(document.activeElement).toBe(searchField());
      await user.tab();
      await user.tab();
      expect(document.activeElement).toHaveTextContent('Chicken Breast');
      await user.keyboard('{Enter}');
      expect(searchField()).toHaveValue('Chicken Breast');
      expect(document.activeElement).toBe(quantityField());
      await user.keyboard('1');
      expect(addButton()).toBeEnabled();
    });
  });
});

describe('AddFoodToMealDialog with a food that has portions', () => {
  const bread: Food = { ...sampleBread, portions: [...sampleBread.portions!, { name: 'loaf', quantity: 400 }] };
  const unitChoice = () => screen.getByRole('combobox', { name: 'Quantity in' }) as HTMLSelectElement;

  it('offers the food\'s own unit first and chosen, then each portion with what one of it is', async () => {
    const { user } = renderDialog([bread]);
    await choose(user, 'bre', 'Bread');
    expect([...unitChoice().options].map((option) => option.textContent)).toEqual(['g', 'slice (28 g)', 'loaf (400 g)']);
    expect(unitChoice()).toHaveValue('');
    expect(screen.getByText('Quantity (g):')).toBeInTheDocument();
  });

  it('counts the quantity in the portion chosen, shows its amounts at once and logs it with the count', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000123456);
    const { user, container, onAddFood } = renderDialog([bread]);
    await choose(user, 'bre', 'Bread');
    await user.type(quantityField(), '2');
    expect(calculatedLines(container)).toEqual(['Protein: 0.2g', 'Carbs: 1g', 'Fats: 0.06g', 'Calories: 5 kcal']);

    await user.selectOptions(unitChoice(), 'slice (28 g)');
    expect(screen.getByText('Quantity (slice):')).toBeInTheDocument();
    // 2 slices are 56 g: 5.6 g protein, 28 g carbs, 1.79 g fat (1.792) and 148 kcal (147.84).
    expect(calculatedLines(container)).toEqual(['Protein: 5.6g', 'Carbs: 28g', 'Fats: 1.79g', 'Calories: 148 kcal']);
    await user.click(addButton());
    expect(onAddFood).toHaveBeenCalledWith({ id: 'food-1700000000020-1700000123456', ...breadTwoSlices });
  });

  it('goes back to the food\'s own unit when another food is chosen', async () => {
    const { user } = renderDialog([bread, { ...bread, id: 'food-1700000000021', name: 'Brown bread' }]);
    await choose(user, 'bre', 'Bread');
    await user.selectOptions(unitChoice(), 'loaf (400 g)');
    await user.clear(searchField());
    await choose(user, 'brown', 'Brown bread');
    expect(unitChoice()).toHaveValue('');
    expect(screen.getByText('Quantity (g):')).toBeInTheDocument();
  });
});
