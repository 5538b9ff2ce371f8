import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { Food, MealEntry } from '../../nutrition/records';
import { chickenBreast, chickenBreast150g } from '../../testing/sampleFoods';
import { EditAmountDialog } from './EditAmountDialog';

const chicken: MealEntry = { id: `${chickenBreast.id}-1700000000500`, ...chickenBreast150g };
const nothing: MealEntry = { ...chicken, quantity: 0, protein: 0, carbs: 0, fats: 0, calories: 0 };

function renderDialog(entry: MealEntry, food: Food | undefined) {
  const onSave = vi.fn<(entry: MealEntry) => void>();
  const onClose = vi.fn();
  render(<EditAmountDialog entry={entry} food={food} onSave={onSave} onClose={onClose} />);
  return { onSave, onClose, user: userEvent.setup() };
}

const amountField = () => screen.getByLabelText('Quantity (g):');
const saveButton = () => screen.getByRole('button', { name: 'Save' });

describe('EditAmountDialog', () => {
  it('starts from the entry\'s quantity and saves nothing while the amount is empty or 0', async () => {
    const { onSave, user } = renderDialog(chicken, undefined);
    expect(screen.getByRole('dialog', { name: 'Edit Amount: Chicken Breast' })).toBeInTheDocument();
    expect(amountField()).toHaveValue(150);
    await user.clear(amountField());
    expect(saveButton()).toBeDisabled();
    expect(amountField()).toHaveAccessibleDescription('Type an amount above 0 to save.');
    await user.type(amountField(), '0{Enter}');
    expect(onSave).not.toHaveBeenCalled();

    await user.type(amountField(), '100{Enter}');
    expect(onSave).toHaveBeenCalledExactlyOnceWith({ ...chicken, quantity: 100, protein: 31, fats: 3.6, calories: 165 });
  });

  it('scales an entry logged as 0 from its food while it is there', async () => {
    const fromFood = renderDialog(nothing, chickenBreast);
    await fromFood.user.type(amountField(), '150');
    await fromFood.user.click(saveButton());
    expect(fromFood.onSave).toHaveBeenCalledExactlyOnceWith(chicken);
  });

  it('says why an entry logged as 0 whose food is gone cannot be changed', async () => {
    const { onSave, user } = renderDialog(nothing, undefined);
    await user.type(amountField(), '150');
    expect(saveButton()).toBeDisabled();
    expect(amountField()).toHaveAccessibleDescription(
      'Chicken Breast was logged as 0 g, so its amounts cannot be scaled, and its food is no longer in the database as it was.',
    );
    await user.type(amountField(), '{Enter}');
    expect(onSave).not.toHaveBeenCalled();
  });
});
