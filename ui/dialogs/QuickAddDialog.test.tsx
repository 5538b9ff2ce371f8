import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { burritoQuickAdd } from '../../testing/sampleFoods';
import { QuickAddDialog } from './QuickAddDialog';

function renderDialog(takenEntryIds: ReadonlySet<string> = new Set()) {
  const onAddEntry = vi.fn();
  const onClose = vi.fn();
  const user = userEvent.setup();
  const view = render(<QuickAddDialog mealName="Lunch" takenEntryIds={takenEntryIds} onAddEntry={onAddEntry} onClose={onClose} />);
  return { ...view, user, onAddEntry, onClose };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const addButton = () => screen.getByRole('button', { name: 'Add' });

afterEach(() => {
  vi.restoreAllMocks();
});

describe('QuickAddDialog', () => {
  it('opens empty on the dialog itself, with its fields in order and "Add" disabled', () => {
    const { container } = renderDialog();
    expect(document.activeElement).toBe(screen.getByRole('dialog', { name: 'Quick Add to Lunch' }));
    expect([...container.querySelectorAll('label')].map((label) => label.textContent)).toEqual([
      'Name',
      'Calories (kcal)',
      'Protein (g)',
      'Carbs (g)',
      'Fats (g)',
    ]);
    expect(field('Name')).toHaveAttribute('placeholder', 'Quick add');
    for (const label of ['Calories (kcal)', 'Protein (g)', 'Carbs (g)', 'Fats (g)']) {
      expect(field(label)).toHaveAttribute('type', 'number');
      expect(field(label)).toHaveValue(null);
    }
    expect(addButton()).toHaveAttribute('type', 'submit');
    expect(addButton()).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Cancel' })).toHaveAttribute('type', 'button');
  });

  it('enables "Add" only while the entry would hold an amount above zero', async () => {
    const { user } = renderDialog();
    await user.type(field('Name'), 'Pizza');
    expect(addButton()).toBeDisabled();
    // Pasted whole: typed key by key, a lone 0 empties the field, as in every amount field.
    await user.click(field('Fats (g)'));
    await user.paste('0.004');
    expect(addButton()).toBeDisabled();
    await user.clear(field('Fats (g)'));
    await user.paste('0.01');
    expect(addButton()).toBeEnabled();
    await user.clear(field('Fats (g)'));
    expect(addButton()).toBeDisabled();
    await user.type(field('Calories (kcal)'), '0.6');
    expect(addButton()).toBeEnabled();
  });

  it('adds one serving from the keyboard, with calories estimated from the macros, and closes', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000777000);
    const { user, onAddEntry, onClose } = renderDialog();
    await user.tab();
    await user.tab();
    expect(document.activeElement).toBe(field('Name'));
    await user.keyboard('Burrito{Tab}{Tab}20.5{Tab}60{Tab}12.5{Enter}');
    expect(onAddEntry).toHaveBeenCalledExactlyOnceWith({ id: 'quick-add-1700000777000', ...burritoQuickAdd });
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('names an entry without a name "Quick add" and keeps typed calories', async () => {
    const { user, onAddEntry } = renderDialog();
    await user.type(field('Calories (kcal)'), '349.5');
    await user.type(field('Protein (g)'), '10');
    await user.click(addButton());
    expect(onAddEntry).toHaveBeenCalledWith(expect.objectContaining({ name: 'Quick add', calories: 350, protein: 10 }));
  });

  it('gives an id the day does not hold yet', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000777000);
    const { user, onAddEntry } = renderDialog(new Set(['quick-add-1700000777000']));
    await user.type(field('Calories (kcal)'), '100{Enter}');
    expect(onAddEntry).toHaveBeenCalledWith(expect.objectContaining({ id: 'quick-add-1700000777001' }));
  });

  it('Enter with nothing to add, Cancel, the close mark and Escape add nothing', async () => {
    const { user, onAddEntry, onClose } = renderDialog();
    await user.type(field('Name'), 'Nothing{Enter}');
    expect(onClose).not.toHaveBeenCalled();
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    await user.click(screen.getByRole('button', { name: 'Close' }));
    await user.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalledTimes(3);
    expect(onAddEntry).not.toHaveBeenCalled();
  });

  it("leaves a negative amount to the form's own validation, which stops the submission", async () => {
    const { user, onAddEntry } = renderDialog();
    await user.type(field('Calories (kcal)'), '100');
    await user.type(field('Protein (g)'), '-5');
    await user.click(addButton());
    expect(field('Protein (g)').validity.rangeUnderflow).toBe(true);
    expect(onAddEntry).not.toHaveBeenCalled();
  });
});
