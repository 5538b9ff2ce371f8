import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Food } from '../../nutrition/records';
import { oats } from '../../testing/sampleFoods';
import { FoodEditorDialog } from './FoodEditorDialog';

const banana: Food = {
  id: 'food-1700000000000',
  name: 'Banana',
  unit: 'piece',
  macroPer: 1,
  protein: 1.3,
  carbs: 27,
  fats: 0,
  calories: 105,
};

function renderEditor(editFood: Food | null = null) {
  const onSaveFood = vi.fn<(food: Food) => void>();
  const onClose = vi.fn();
  const view = render(
    <FoodEditorDialog isOpen onClose={onClose} onSaveFood={onSaveFood} editFood={editFood} />,
  );
  return { onSaveFood, onClose, user: userEvent.setup(), ...view };
}

type User = ReturnType<typeof userEvent.setup>;

function field(label: string): HTMLInputElement {
  return screen.getByLabelText(label);
}

afterEach(() => {
  vi.useRealTimers();
});

describe('FoodEditorDialog in add mode', () => {
  it('shows the empty form with every field, option and text in order', () => {
    const { container } = renderEditor();

    expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('Add New Food');
    expect(screen.getByRole('button', { name: 'Add Food' })).toHaveAttribute('type', 'submit');
    expect(screen.getByRole('button', { name: 'Cancel' })).toHaveAttribute('type', 'button');
    expect(container.querySelector('.modal-header .close-button')).toHaveTextContent(/^×$/);
    expect(screen.getByRole('button', { name: 'Close' })).toBe(container.querySelector('.close-button'));

    const labels = [...container.querySelectorAll('form label')].map((label) => [
      label.textContent,
      label.getAttribute('for'),
    ]);
    expect(labels).toEqual([
      ['Food Name:', 'name'],
      ['Unit:', 'unit'],
      ['Macro Per:', 'macroPer'],
      ['Protein (g):', 'protein'],
      ['Carbs (g):', 'carbs'],
      ['Fats (g):', 'fats'],
      ['Calories (kcal):', 'calories'],
    ]);

    const name = field('Food Name:');
    expect(name).toHaveAttribute('type', 'text');
    expect(name).toHaveAttribute('name', 'name');
    expect(name).toBeRequired();
    expect(name).toHaveValue('');

    const unit = screen.getByLabelText('Unit:');
    expect(unit).toHaveClass('unit-select');
    expect(unit).toHaveAttribute('name', 'unit');
    expect(unit).toBeRequired();
    expect([...unit.querySelectorAll('option')].map((option) => [option.value, option.textContent])).toEqual([
      ['g', 'grams (g)'],
      ['ml', 'milliliters (ml)'],
      ['serving', 'serving'],
      ['piece', 'piece'],
      ['tbsp', 'tbsp'],
    ]);
    expect(unit).toHaveValue('g');

    for (const id of ['macroPer', 'protein', 'carbs', 'fats', 'calories']) {
      const input = container.querySelector(`#${id}`);
      expect(input).toHaveAttribute('name', id);
      expect(input).toHaveAttribute('type', 'number');
      expect(input).toHaveAttribute('min', '0');
      expect(input).toHaveAttribute('step', '0.01');
      expect(input).toHaveValue(null);
    }
    expect(container.querySelector('.form-row')?.children).toHaveLength(2);
    expect(container.querySelector('#macroPer + .input-suffix')).toHaveTextContent(/^g$/);
  });

  it('estimates missing calories and gives the new food an id from the clock', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1765807200123);
    const { onSaveFood, onClose, user } = renderEditor();

    await user.type(field('Food Name:'), 'Oats');
    await user.type(field('Macro Per:'), '100');
    await user.type(field('Protein (g):'), '13.5');
    await user.type(field('Carbs (g):'), '68');
    await user.type(field('Fats (g):'), '7');
    await user.click(screen.getByRole('button', { name: 'Add Food' }));

    expect(onSaveFood).toHaveBeenCalledExactlyOnceWith({ ...oats, id: 'food-1765807200123' });
    expect(onClose).toHaveBeenCalledOnce();
    expect(onSaveFood.mock.invocationCallOrder[0]).toBeLessThan(onClose.mock.invocationCallOrder[0]);
  });

  it.each([
    ['every amount left empty', {}, { macroPer: 100, protein: 0, carbs: 0, fats: 0, calories: 0 }],
    ['calories with a fraction', { calories: '52.5' }, { calories: 52.5 }],
    ['calories typed beside the amounts', { protein: '10', calories: '52.5' }, { protein: 10, calories: 52.5 }],
  ])('stores %s as normalised numbers', async (_case, typed: Record<string, string>, expected) => {
    const { onSaveFood, user } = renderEditor();
    await user.type(field('Food Name:'), 'Sample');
    await user.type(field('Macro Per:'), '100');
    for (const [id, text] of Object.entries(typed)) {
      await user.type(document.getElementById(id) as HTMLInputElement, text);
    }
    await user.click(screen.getByRole('button', { name: 'Add Food' }));

    expect(onSaveFood).toHaveBeenCalledOnce();
    expect(onSaveFood.mock.calls[0][0]).toMatchObject(expected);
  });

  it('stores the name with its surrounding spaces and the chosen unit', async () => {
    const { onSaveFood, user } = renderEditor();
    await user.type(field('Food Name:'), '  Milk ');
    await user.type(field('Macro Per:'), '100');
    await user.selectOptions(screen.getByLabelText('Unit:'), 'milliliters (ml)');
    await user.click(screen.getByRole('button', { name: 'Add Food' }));

    expect(onSaveFood.mock.calls[0][0]).toMatchObject({ name: '  Milk ', unit: 'ml' });
  });

  it('writes the chosen unit after Macro Per at once', async () => {
    const { container, user } = renderEditor();
    await user.selectOptions(screen.getByLabelText('Unit:'), 'milliliters (ml)');
    expect(container.querySelector('.input-suffix')).toHaveTextContent(/^ml$/);
    await user.selectOptions(screen.getByLabelText('Unit:'), 'tbsp');
    expect(container.querySelector('.input-suffix')).toHaveTextContent(/^tbsp$/);
  });

  it('empties a field holding a lone 0 and keeps 1.50 while it is typed', async () => {
    const { onSaveFood, user } = renderEditor();
    const protein = field('Protein (g):');

    await user.type(protein, '0');
    expect(protein.value).toBe('');

    await user.type(protein, '1.50');
    expect(protein.value).toBe('1.50');

    await user.type(field('Food Name:'), 'Sample');
    await user.type(field('Macro Per:'), '1');
    await user.click(screen.getByRole('button', { name: 'Add Food' }));
    expect(onSaveFood.mock.calls[0][0]).toMatchObject({ protein: 1.5, calories: 6 });
  });

  it.each([
    ['the name is empty', '', 'protein', '5'],
    ['a number is negative', 'Oats', 'protein', '-1'],
    ['a number is finer than hundredths', 'Oats', 'fats', '0.001'],
  ])('stops the submission while %s', async (_case, name, numberId, typed) => {
    const { onSaveFood, user } = renderEditor();
    if (name !== '') await user.type(field('Food Name:'), name);
    const numberInput = document.getElementById(numberId) as HTMLInputElement;
    // Pasted whole: typed key by key, the leading lone 0 of 0.001 would be emptied first.
    await user.click(numberInput);
    await user.paste(typed);
    await user.click(screen.getByRole('button', { name: 'Add Food' }));

    expect(onSaveFood).not.toHaveBeenCalled();
    expect(name === '' ? field('Food Name:') : numberInput).toBeInvalid();
  });

  it.each([
    ['left empty', ''],
    ['0', '0'],
  ])('refuses a Macro Per %s, says so beside the field and saves once it is mended', async (_case, typed) => {
    const { onSaveFood, user } = renderEditor();
    await user.type(field('Food Name:'), 'Oats');
    if (typed !== '') await user.type(field('Macro Per:'), typed);
    expect(screen.queryByText('Enter the quantity the amounts are for, above 0.')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Add Food' }));

    expect(onSaveFood).not.toHaveBeenCalled();
    const macroPer = field('Macro Per:');
    expect(macroPer).toHaveAccessibleDescription('Enter the quantity the amounts are for, above 0.');
    expect(macroPer).toHaveAttribute('aria-invalid', 'true');
    expect(macroPer).toHaveFocus();

    await user.type(macroPer, '100');
    expect(macroPer).not.toHaveAttribute('aria-invalid');
    await user.click(screen.getByRole('button', { name: 'Add Food' }));
    expect(onSaveFood.mock.calls[0]![0]).toMatchObject({ name: 'Oats', macroPer: 100 });
  });

  it.each([
    ['"Cancel"', (user: User) => user.click(screen.getByRole('button', { name: 'Cancel' }))],
    ['the close mark', (user: User) => user.click(screen.getByRole('button', { name: 'Close' }))],
    ['Escape', (user: User) => user.keyboard('{Escape}')],
  ])('%s closes without handing anything back', async (_control, close) => {
    const { onSaveFood, onClose, user } = renderEditor();
    await user.type(field('Food Name:'), 'Oats');
    await close(user);

    expect(onClose).toHaveBeenCalledOnce();
    expect(onSaveFood).not.toHaveBeenCalled();
  });
});

describe('FoodEditorDialog in edit mode', () => {
  it('starts from the food, shows 0 as an empty field and keeps the id on save', async () => {
    const { onSaveFood, user } = renderEditor(banana);

    expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('Edit Food');
    expect(field('Food Name:')).toHaveValue('Banana');
    expect(screen.getByLabelText('Unit:')).toHaveValue('piece');
    expect(field('Macro Per:')).toHaveValue(1);
    expect(field('Protein (g):')).toHaveValue(1.3);
    expect(field('Carbs (g):')).toHaveValue(27);
    expect(field('Fats (g):').value).toBe('');
    expect(field('Calories (kcal):')).toHaveValue(105);

    await user.clear(field('Carbs (g):'));
    await user.type(field('Carbs (g):'), '30');
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));

    // Calories that are set stay as typed although the amounts changed.
    expect(onSaveFood).toHaveBeenCalledExactlyOnceWith({ ...banana, carbs: 30 });
  });

  it('estimates the calories again once their field is cleared', async () => {
    const { onSaveFood, user } = renderEditor(banana);
    await user.clear(field('Calories (kcal):'));
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));

    expect(onSaveFood.mock.calls[0][0]).toEqual({ ...banana, calories: 113.2 });
  });

  it('starts from the empty form when reopened to add, and drops what was typed before', async () => {
    const onSaveFood = vi.fn();
    const onClose = vi.fn();
    const user = userEvent.setup();
    const { rerender } = render(
      <FoodEditorDialog isOpen onClose={onClose} onSaveFood={onSaveFood} editFood={banana} />,
    );
    await user.type(field('Food Name:'), ' split');

    rerender(<FoodEditorDialog isOpen={false} onClose={onClose} onSaveFood={onSaveFood} editFood={null} />);
    expect(screen.queryByRole('heading')).toBeNull();

    rerender(<FoodEditorDialog isOpen onClose={onClose} onSaveFood={onSaveFood} editFood={null} />);
    expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('Add New Food');
    expect(field('Food Name:')).toHaveValue('');
    expect(screen.getByLabelText('Unit:')).toHaveValue('g');
    expect((screen.getByRole('option', { name: 'grams (g)' }) as HTMLOptionElement).selected).toBe(true);
    expect(field('Calories (kcal):').value).toBe('');

    rerender(<FoodEditorDialog isOpen onClose={onClose} onSaveFood={onSaveFood} editFood={banana} />);
    expect(field('Food Name:')).toHaveValue('Banana');
    expect(field('Calories (kcal):')).toHaveValue(105);
  });
});

describe('FoodEditorDialog portions', () => {
  const bread: Food = { ...banana, id: 'food-1700000000009', name: 'Bread', unit: 'g', macroPer: 100, calories: 250 };

  const portionRows = (container: HTMLElement) =>
    [...container.querySelectorAll('.portion-row')].map((row) => [...row.querySelectorAll('input')].map((input) => input.value));

  it('adds portions in the food\'s unit, saved after the amounts in the order given', async () => {
    const { container, onSaveFood, user } = renderEditor(bread);
    expect(container.querySelector('.portions-section legend')).toHaveTextContent('Portions');
    expect(portionRows(container)).toEqual([]);

    await user.click(screen.getByRole('button', { name: 'Add portion' }));
    // The new row's name takes the keyboard, so it is typed next.
    await user.keyboard('slice');
    await user.type(screen.getAllByLabelText('Quantity (g):')[0]!, '28');
    await user.click(screen.getByRole('button', { name: 'Add portion' }));
    await user.type(screen.getAllByLabelText('Portion name:')[1]!, ' loaf ');
    await user.type(screen.getAllByLabelText('Quantity (g):')[1]!, '560.5');
    expect(portionRows(container)).toEqual([['slice', '28'], [' loaf ', '560.5']]);
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));

    const saved = onSaveFood.mock.calls[0]![0];
    expect(saved).toEqual({ ...bread, portions: [{ name: 'slice', quantity: 28 }, { name: 'loaf', quantity: 560.5 }] });
    expect(Object.keys(saved).at(-1)).toBe('portions');
  });

  it.each([
    ['a row without a name', [['', '28']], 0, 'Portion name:', 'Give the portion a name.'],
    ['a name given twice, ignoring case', [['slice', '28'], ['Slice ', '30']], 1, 'Portion name:', 'Another portion has this name.'],
    ['a row without a quantity', [['cup', '']], 0, 'Quantity (g):', 'Enter a quantity above 0, with two decimals at most.'],
  ])('refuses %s, with the fault beside its field', async (_case, rows, faultyRow, label, fault) => {
    const { onSaveFood, user } = renderEditor(bread);
    for (const [index, [name, quantity]] of rows.entries()) {
      await user.click(screen.getByRole('button', { name: 'Add portion' }));
      if (name !== '') await user.type(screen.getAllByLabelText('Portion name:')[index]!, name!);
      if (quantity !== '') await user.type(screen.getAllByLabelText('Quantity (g):')[index]!, quantity!);
    }
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));

    expect(onSaveFood).not.toHaveBeenCalled();
    const faulty = screen.getAllByLabelText(label)[faultyRow]!;
    expect(faulty).toHaveAccessibleDescription(fault);
    expect(faulty).toHaveFocus();
    expect(document.querySelectorAll('.field-fault')).toHaveLength(1);
  });

  it('removes a portion, and keeps a food\'s emptied list so that the removal is saved', async () => {
    const kept = { name: 'slice', quantity: 28, grams: 'from another version' };
    const { container, onSaveFood, user } = renderEditor({ ...bread, portions: [kept, { name: 'cup', quantity: 240 }] });
    expect(portionRows(container)).toEqual([['slice', '28'], ['cup', '240']]);

    await user.click(screen.getByRole('button', { name: 'Remove portion cup' }));
    expect(screen.getByRole('button', { name: 'Add portion' })).toHaveFocus();
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));
    // A portion left as it was is saved as the very record, with what other versions put in it.
    expect(onSaveFood.mock.calls[0]![0].portions![0]).toBe(kept);

    await user.click(screen.getByRole('button', { name: 'Remove portion slice' }));
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));
    expect(onSaveFood.mock.calls[1]![0]).toEqual({ ...bread, portions: [] });
  });

  it('adds no portions field to a food that has none and is given none, and stops at twenty', async () => {
    const { onSaveFood, user } = renderEditor(bread);
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));
    expect(onSaveFood.mock.calls[0]![0]).not.toHaveProperty('portions');

    for (let added = 0; added < 20; added += 1) await user.click(screen.getByRole('button', { name: 'Add portion' }));
    expect(screen.getAllByLabelText('Portion name:')).toHaveLength(20);
    expect(screen.queryByRole('button', { name: 'Add portion' })).toBeNull();
  });
});
