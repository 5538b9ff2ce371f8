import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { makeMealEntry } from '../../nutrition/numberRules';
import { createDefaultMeals, type MacroTargets, type Meal } from '../../nutrition/records';
import { chickenBreast } from '../../testing/sampleFoods';
import type { AppContextValue } from '../../state/AppContext';
import { recordConsoleLines } from '../../testing/consoleSpies';
import { WithAppContext, fakeAppContext } from '../../testing/fakeAppContext';
import { FakeHostBridge } from '../../testing/fakeHostBridge';
import { HomeScreen } from './HomeScreen';


function mealsWithLunch(...entries: Meal['foods']): Meal[] {
  const meals = createDefaultMeals();
  meals[1]!.foods.push(...entries);
  return meals;
}

function renderHome(overrides: Partial<AppContextValue> = {}) {
  // The add-food dialog looks for recent foods in the diary, which asks the store for its months.
  FakeHostBridge.install();
  const context = fakeAppContext(overrides);
  const user = userEvent.setup();
  const view = render(
    <WithAppContext value={context}>
      <HomeScreen />
    </WithAppContext>,
  );
  return { ...view, context, user };
}

const texts = (elements: Iterable<Element>) => [...elements].map((element) => element.textContent);

function macroRows(container: HTMLElement) {
  return [...container.querySelectorAll('.macro-progress > .macro-item')].map((item) => ({
    name: item.querySelector('.macro-label > .macro-name > span')?.textContent,
    values: item.querySelector('.macro-values')?.textContent,
    bar: (item.querySelector('.progress-bar-container > .progress-bar') as HTMLElement).style.width,
    barClass: item.querySelector('.progress-bar')?.className,
  }));
}

afterEach(() => {
  FakeHostBridge.uninstall();
  vi.restoreAllMocks();
});

describe('HomeScreen', () => {
  it('shows an empty day against the default targets', () => {
    const { container } = renderHome();
    const summary = container.querySelector('.home-screen > .daily-summary') as HTMLElement;
    expect(within(summary).getByRole('heading', { level: 2 })).toHaveTextContent(/^Today's Progress$/);
    expect(summary.querySelector('.daily-calories > .daily-calories-value')).toHaveTextContent(/^0$/);
    expect(summary.querySelector('.daily-calories-info > .daily-calories-label')).toHaveTextContent(/^kcal$/);
    expect(summary.querySelector('.daily-calories-info > .daily-calories-target')).toHaveTextContent(/^of 1918$/);
    expect(macroRows(container)).toEqual([
      { name: 'Protein', values: '0g/96g', bar: '0%', barClass: 'progress-bar protein' },
      { name: 'Carbs', values: '0g/240g', bar: '0%', barClass: 'progress-bar carbs' },
      { name: 'Fats', values: '0g/64g', bar: '0%', barClass: 'progress-bar fats' },
    ]);
    expect(texts(container.querySelectorAll('.macro-values > *'))).toEqual(['0g', '/', '96g', '0g', '/', '240g', '0g', '/', '64g']);

    const mealsContainer = container.querySelector('.home-screen > .meals-container') as HTMLElement;
    expect(mealsContainer.firstElementChild).toHaveTextContent(/^Meals$/);
    const cards = mealsContainer.querySelectorAll(':scope > .meal-card');
    expect(texts(mealsContainer.querySelectorAll('.meal-card > h3.meal-title'))).toEqual(['Breakfast', 'Lunch', 'Dinner', 'Snacks']);
    for (const card of cards) {
      expect(texts(card.children)).toEqual([card.firstElementChild!.textContent, 'No foods added yet', 'Add food', 'Quick Add']);
      expect(card.querySelector('p.no-foods')).not.toBeNull();
      expect(card.querySelector('button.add-food-button + button.quick-add-button:last-child')).not.toBeNull();
    }
    expect(container.querySelector('.meal-totals')).toBeNull();
    expect(container.querySelector('.home-screen > button.reset-button')).toHaveTextContent(/^Reset Day$/);
    expect(container.querySelector('.modal-overlay')).toBeNull();
  });

  it('shows a logged portion in its card, the meal totals and the summary', () => {
    const entry = makeMealEntry(chickenBreast, 150, 1700000123456);
    const { container } = renderHome({ meals: mealsWithLunch(entry) });
    const lunch = container.querySelectorAll('.meal-card')[1] as HTMLElement;
    expect(lunch.querySelector('.no-foods')).toBeNull();

    const item = lunch.querySelector('.food-items-list > .food-item') as HTMLElement;
    const [firstRow, secondRow] = item.children;
    expect(firstRow).toHaveClass('food-row');
    expect(firstRow!.querySelector('.food-name')).toHaveTextContent(/^Chicken Breast$/);
    expect(firstRow!.querySelector('.food-calories')).toHaveTextContent(/^248 kcal$/);
    const removeButton = within(firstRow as HTMLElement).getByRole('button', { name: /^Remove\b/ });
    expect(removeButton).toHaveClass('remove-food-button');
    expect(removeButton.textContent).toBe('\u00d7');
    expect((firstRow!.children[1] as HTMLElement).style.display).toBe('flex');
    expect((firstRow!.children[1] as HTMLElement).style.alignItems).toBe('center');

    expect(secondRow!.className).toBe('food-row second-row');
    expect(secondRow!.querySelector('.food-quantity')).toHaveTextContent(/^150 g$/);
    expect(texts(secondRow!.querySelectorAll('.food-macros > .macro'))).toEqual(['P: 46.5g', 'C: 0g', 'F: 5.4g']);
    expect(texts(secondRow!.querySelectorAll('.food-macros > *')).length).toBe(3);
    const spacer = secondRow!.querySelector('.food-macros + div') as HTMLElement;
    expect(spacer).toBeEmptyDOMElement();
    expect(spacer.style.width).toBe('2.5rem');

    const totals = lunch.querySelector('.food-items-list > .meal-totals:last-child') as HTMLElement;
    expect(
      [...totals.querySelectorAll(':scope > .total-column')].map((column) => [
        column.querySelector('.total-number')?.className,
        column.querySelector('.total-number')?.textContent,
        column.querySelector('.total-label')?.textContent,
      ]),
    ).toEqual([
      ['total-number protein', '46.5g', 'Protein'],
      ['total-number carbs', '0g', 'Carbohydrate'],
      ['total-number fats', '5.4g', 'Fat'],
      ['total-number calories', '248 kcal', 'Calories'],
    ]);

    expect(container.querySelector('.daily-calories-value')).toHaveTextContent(/^248$/);
    expect(container.querySelector('.daily-calories-target')).toHaveTextContent(/^of 1918$/);
    expect(macroRows(container)[0]).toMatchObject({ values: '46.5g/96g', bar: '48%' });
  });

  it('lists two portions of one food as two rows in the order added', () => {
    const first = makeMealEntry(chickenBreast, 100, 1);
    const second = makeMealEntry(chickenBreast, 50, 2);
    const { container } = renderHome({ meals: mealsWithLunch(first, second) });
    expect(texts(container.querySelectorAll('.food-quantity'))).toEqual(['100 g', '50 g']);
  });

  it.each<[string, Partial<MacroTargets>, number, string]>([
    ['a day above its target keeps the bar full', { protein: 96 }, 200, '100%'],
    ['a target of 0 with a positive amount fills the bar', { protein: 0 }, 10, '100%'],
    ['a target and amount both 0 leave the bar empty', { protein: 0 }, 0, '0%'],
    ['a negative target leaves the bar empty', { protein: -50 }, 10, '0%'],
  ])('%s', (_title, targets, protein, width) => {
    const entry = { ...makeMealEntry(chickenBreast, 100, 1), protein };
    const { container } = renderHome({
      meals: mealsWithLunch(entry),
      dailyTargets: { protein: 96, carbs: 240, fats: 64, calories: 1918, ...targets },
    });
    expect(macroRows(container)[0]!.bar).toBe(width);
    expect(macroRows(container)[0]!.values).toMatch(new RegExp(`^${protein}g/`));
  });

  it('removes an entry from its own meal at once', async () => {
    const entry = makeMealEntry(chickenBreast, 150, 5);
    const meals = createDefaultMeals();
    meals[3]!.foods.push(entry);
    const { user, context } = renderHome({ meals });
    await user.click(screen.getByRole('button', { name: /^Remove\b/ }));
    expect(context.removeFoodFromMeal).toHaveBeenCalledWith(3, entry.id);
  });

  it('"Add food" picks the meal, then opens the dialog', async () => {
    const { user, context } = renderHome();
    await user.click(screen.getByRole('button', { name: 'Add food to Dinner' }));
    expect(context.setCurrentMealIndex).toHaveBeenCalledWith(2);
    expect(context.setIsAddFoodModalOpen).toHaveBeenCalledWith(true);
    const [pickOrder] = vi.mocked(context.setCurrentMealIndex).mock.invocationCallOrder;
    const [openOrder] = vi.mocked(context.setIsAddFoodModalOpen).mock.invocationCallOrder;
    expect(pickOrder!).toBeLessThan(openOrder!);
  });

  it('shows the add-food dialog for the chosen meal only while the state says it is open', () => {
    renderHome({ isAddFoodModalOpen: true, currentMealIndex: null });
    expect(screen.queryByText(/^Add Food to/)).toBeNull();
  });

  it('adds the dialog\'s entry to the chosen meal and closes the dialog', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000999000);
    const { user, context } = renderHome({ foods: [chickenBreast], isAddFoodModalOpen: true, currentMealIndex: 1 });
    expect(screen.getByRole('heading', { name: 'Add Food to Lunch' })).toBeInTheDocument();
    await user.type(screen.getByLabelText('Search Food:'), 'chick');
    await user.click(screen.getByText('Chicken Breast'));
    await user.type(screen.getByLabelText('Quantity (g):'), '150');
    await user.click(screen.getByRole('button', { name: 'Add to Meal' }));
    expect(context.addFoodToMeal).toHaveBeenCalledWith(1, makeMealEntry(chickenBreast, 150, 1700000999000));
    expect(context.setIsAddFoodModalOpen).toHaveBeenCalledWith(false);
    expect(context.setCurrentMealIndex).toHaveBeenCalledWith(null);
  });

  describe('Reset Day', () => {
    it('asks first, with the dialog\'s texts', async () => {
      const { user, container } = renderHome();
      await user.click(screen.getByRole('button', { name: 'Reset Day' }));
      const content = container.querySelector('.modal-overlay > .modal-content') as HTMLElement;
      const [header, body, actions] = content.children;
      expect(header).toHaveClass('modal-header');
      expect(texts(header!.children)).toEqual(['Reset Day', '\u00d7']);
      expect(header!.querySelector('h2 + button.close-button')).not.toBeNull();
      expect(body).toHaveClass('modal-body');
      expect(texts(body!.querySelectorAll('p'))).toEqual([
        'Are you sure you want to reset all meals for today?',
        'This will remove all food entries from all meals. The food database will not be affected.',
        'The day is saved to History first.',
      ]);
      expect(actions).toHaveClass('form-actions');
      const [cancel, confirm] = actions!.querySelectorAll('button');
      expect(cancel).toHaveTextContent(/^Cancel$/);
      expect(cancel).toHaveAttribute('type', 'button');
      expect(confirm).toHaveTextContent(/^Reset Day$/);
      expect(confirm).toHaveAttribute('type', 'button');
      expect(confirm!.style.backgroundColor).toBe('rgb(231, 76, 60)');
      expect(confirm!.style.color).toBe('white');
    });

    it.each([
      ['Cancel', () => screen.getByRole('button', { name: 'Cancel' })],
      ['the close mark', () => screen.getByRole('button', { name: 'Close' })],
    ])('%s closes the dialog, resets nothing and writes only the first line', async (_name, closeControl) => {
      const lines = recordConsoleLines();
      const { user, context, container } = renderHome();
      await user.click(screen.getByRole('button', { name: 'Reset Day' }));
      await user.click(closeControl());
      expect(container.querySelector('.modal-overlay')).toBeNull();
      expect(context.resetDay).not.toHaveBeenCalled();
      expect(lines).toEqual(['Reset Day button clicked']);
    });

    it('clicking the backdrop does nothing', async () => {
      const { user, container, context } = renderHome();
      await user.click(screen.getByRole('button', { name: 'Reset Day' }));
      await user.click(container.querySelector('.modal-overlay') as HTMLElement);
      await user.keyboard('{Escape}');
      expect(container.querySelector('.modal-overlay')).not.toBeNull();
      expect(context.resetDay).not.toHaveBeenCalled();
    });

    it('confirming starts the reset without waiting, between its two lines, and closes the dialog', async () => {
      const lines = recordConsoleLines();
      const resetDay = vi.fn(() => {
        lines.push('(resetDay started)');
        return new Promise<never>(() => {});
      });
      const { user, container } = renderHome({ resetDay });
      await user.click(screen.getByRole('button', { name: 'Reset Day' }));
      const dialog = container.querySelector('.modal-content') as HTMLElement;
      await user.click(within(dialog).getByRole('button', { name: 'Reset Day' }));
      expect(lines).toEqual([
        'Reset Day button clicked',
        'User confirmed reset',
        '(resetDay started)',
        'resetDay function called',
      ]);
      expect(container.querySelector('.modal-overlay')).toBeNull();
    });
  });

  describe('the line about an earlier date', () => {
    const noon = (day: number) => new Date(2026, 11, day, 12).getTime();

    it.each([
      ['all entries added on an earlier date', [14, 15, 15], 'These meals were logged on Tue 15 Dec. Reset Day saves them to History.'],
      ['most entries added today', [15, 16, 16], null],
      ['all entries added today', [16], null],
    ])('%s', (_case, days, line) => {
      vi.spyOn(Date, 'now').mockReturnValue(noon(16));
      const meals = mealsWithLunch(...days.map((day) => makeMealEntry(chickenBreast, 100, noon(day))));
      const { container } = renderHome({ meals });
      const hint = container.querySelector('.earlier-day-hint');
      expect(hint?.textContent ?? null).toBe(line);
      if (hint === null) return;
      // Between the summary and the meals, outside the meal cards' container.
      expect(hint.previousElementSibling).toHaveClass('daily-summary');
      expect(hint.nextElementSibling).toHaveClass('meals-container');
    });

    it('is not there for a day without entries', () => {
      const { container } = renderHome();
      expect(container.querySelector('.earlier-day-hint')).toBeNull();
    });
  });
});
