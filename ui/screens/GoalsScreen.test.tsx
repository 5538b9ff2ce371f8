import { fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import type { MacroTargets } from '../../nutrition/records';
import { expectStored, renderWithAppState, writesOf } from '../../testing/renderWithAppState';
import { GoalsScreen } from './GoalsScreen';

function field(label: string): HTMLInputElement {
  return screen.getByLabelText(label);
}

function calculated(): string | null {
  return document.querySelector('.calculated-value')?.textContent ?? null;
}

function shownGoals(): string[][] {
  return [...document.querySelectorAll('.goals-summary > .goal-item')].map((item) =>
    [...item.children].map((part) => `${part.className}:${part.textContent}`),
  );
}

type Bridge = Awaited<ReturnType<typeof renderWithAppState>>['bridge'];

function storedTargets(bridge: Bridge, expected: MacroTargets) {
  return expectStored(bridge, 'targets.json', 'targets', expected);
}

/** Puts `text` into the field in one change, as pasting over its whole text does. */
function replaceText(input: HTMLInputElement, text: string) {
  fireEvent.change(input, { target: { value: text } });
}

describe('GoalsScreen', () => {
  it('shows the default targets in display mode', async () => {
    const { container } = await renderWithAppState(<GoalsScreen />);

    expect(container.querySelector('.goals-screen > .goals-card > .goals-display > .goals-summary')).not.toBeNull();
    expect(container.querySelector('.goals-form')).toBeNull();
    expect(screen.queryByRole('heading')).toBeNull();
    expect(shownGoals()).toEqual([
      ['goal-label:Protein', 'goal-value:96g'],
      ['goal-label:Carbs', 'goal-value:240g'],
      ['goal-label:Fats', 'goal-value:64g'],
      ['goal-label:Calories', 'goal-value:1918 kcal'],
    ]);
    expect(container.querySelector('.goals-summary + button.edit-goals-button')).toHaveTextContent(/^Edit Goals$/);
  });

  it('edits in a form of three fields and keeps 1918 kcal until an amount changes', async () => {
    const { container, bridge } = await renderWithAppState(<GoalsScreen />);
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));

    const form = container.querySelector('.goals-card > div.goals-form') as HTMLElement;
    expect(container.querySelector('.goals-display')).toBeNull();
    expect(container.querySelector('form')).toBeNull();
    const groups = [...form.children];
    expect(groups.map((group) => group.className)).toEqual([
      'form-group',
      'form-group',
      'form-group',
      'form-group',
      'form-actions',
    ]);
    for (const [label, id, value] of [
      ['Protein (g):', 'protein', 96],
      ['Carbs (g):', 'carbs', 240],
      ['Fats (g):', 'fats', 64],
    ] as const) {
      const input = field(label);
      expect(input).toHaveAttribute('id', id);
      expect(input).toHaveAttribute('name', id);
      expect(input).toHaveAttribute('type', 'number');
      expect(input).toHaveAttribute('min', '0');
      expect(input).toHaveAttribute('step', '0.01');
      expect(input).toHaveValue(value);
    }
    const calorieLabel = groups[3].querySelector('label');
    expect(calorieLabel).toHaveTextContent('Calories (auto-calculated):');
    expect(calorieLabel).not.toHaveAttribute('for');
    expect(calculated()).toBe('1918 kcal');
    expect([...groups[4].children].map((b) => [b.textContent, b.getAttribute('type')])).toEqual([
      ['Cancel', 'button'],
      ['Save Goals', 'button'],
    ]);

    await user.click(screen.getByRole('button', { name: 'Save Goals' }));
    expect(container.querySelector('.goals-display')).not.toBeNull();
    await storedTargets(bridge, { protein: 96, carbs: 240, fats: 64, calories: 1918 });
  });

  it('recalculates the calories from the amounts as they change', async () => {
    await renderWithAppState(<GoalsScreen />);
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));
    const protein = field('Protein (g):');

    replaceText(protein, '100');
    expect(calculated()).toBe('1936 kcal');

    replaceText(protein, '96');
    expect(calculated()).toBe('1920 kcal');

    await user.clear(protein);
    expect(protein.value).toBe('0');
    expect(calculated()).toBe('1536 kcal');

    await user.clear(field('Carbs (g):'));
    await user.type(field('Carbs (g):'), '5');
    expect(field('Carbs (g):').value).toBe('05');
    expect(calculated()).toBe('596 kcal');
  });

  it('stores rounded targets but keeps the typed values for the rest of the visit', async () => {
    const { bridge, unmount } = await renderWithAppState(<GoalsScreen />);
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));

    replaceText(field('Protein (g):'), '100.456');
    expect(calculated()).toBe('1937.82 kcal');
    await user.click(screen.getByRole('button', { name: 'Save Goals' }));

    const saved = { protein: 100.46, carbs: 240, fats: 64, calories: 1938 };
    await storedTargets(bridge, saved);
    expect(shownGoals().map((item) => item[1])).toEqual([
      'goal-value:100.46g',
      'goal-value:240g',
      'goal-value:64g',
      'goal-value:1938 kcal',
    ]);

    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));
    expect(field('Protein (g):').value).toBe('100.456');
    expect(calculated()).toBe('1937.82 kcal');

    // Coming back creates the screen afresh from the stored targets.
    unmount();
    await renderWithAppState(<GoalsScreen />, { targets: saved });
    await userEvent.setup().click(screen.getByRole('button', { name: 'Edit Goals' }));
    expect(field('Protein (g):').value).toBe('100.46');
    expect(calculated()).toBe('1938 kcal');
  });

  it('"Cancel" restores the stored targets and stores nothing', async () => {
    const targets = { protein: 150, carbs: 200, fats: 70, calories: 2030 };
    const { bridge } = await renderWithAppState(<GoalsScreen />, { targets });
    const user = userEvent.setup();
    await storedTargets(bridge, targets);
    const setsBefore = writesOf(bridge, 'targets.json');

    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));
    replaceText(field('Fats (g):'), '10');
    await user.click(screen.getByRole('button', { name: 'Cancel' }));

    expect(shownGoals().map((item) => item[1])).toEqual([
      'goal-value:150g',
      'goal-value:200g',
      'goal-value:70g',
      'goal-value:2030 kcal',
    ]);
    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));
    expect(field('Fats (g):')).toHaveValue(70);
    expect(calculated()).toBe('2030 kcal');
    expect(writesOf(bridge, 'targets.json')).toBe(setsBefore);
  });

  it('accepts a negative value and stores it', async () => {
    const { bridge } = await renderWithAppState(<GoalsScreen />);
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));

    replaceText(field('Protein (g):'), '-10');
    expect(calculated()).toBe('1496 kcal');
    await user.click(screen.getByRole('button', { name: 'Save Goals' }));

    await storedTargets(bridge, { protein: -10, carbs: 240, fats: 64, calories: 1496 });
  });

  it('does nothing on Enter in a field', async () => {
    const { container } = await renderWithAppState(<GoalsScreen />);
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));

    await user.type(field('Fats (g):'), '{Enter}');

    expect(container.querySelector('.goals-form')).not.toBeNull();
    expect(field('Fats (g):')).toHaveValue(64);
  });

  it('keeps the initial targets when created during the start-up load, until "Cancel"', async () => {
    const targets = { protein: 150, carbs: 200, fats: 70, calories: 2030 };
    await renderWithAppState(<GoalsScreen />, { targets }, { duringLoading: true });
    const user = userEvent.setup();

    expect(shownGoals()[0]).toEqual(['goal-label:Protein', 'goal-value:150g']);
    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));
    expect(field('Protein (g):')).toHaveValue(96);
    expect(calculated()).toBe('1918 kcal');

    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));
    expect(field('Protein (g):')).toHaveValue(150);
    expect(calculated()).toBe('2030 kcal');
  });
});
