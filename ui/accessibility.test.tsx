import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import axe from 'axe-core';
import { afterEach, describe, expect, it } from 'vitest';
import { AppShell } from './shell/AppShell';
import { blockingFindings, findingsOf, RULES_JSDOM_CANNOT_JUDGE } from '../testing/axeFindings';
import { WithAppContext, fakeAppContext } from '../testing/fakeAppContext';
import { renderWithAppState, type StoredData } from '../testing/renderWithAppState';
import { bread, breadTwoSlices, chickenAtLunchDay, chickenBreast, rice } from '../testing/sampleFoods';

// Every screen and every dialog in each of its states, checked by axe-core over the whole page
// as the shell draws it.

type User = ReturnType<typeof userEvent.setup>;

const foods = { foods: [chickenBreast, rice] };

const click = (user: User, name: string, position = 0) => user.click(screen.getAllByRole('button', { name })[position]!);
const openAddFood = (user: User) => click(user, 'Add food to Lunch');
const search = (user: User, text: string) => user.type(screen.getByLabelText('Search Food:'), text);

// The diary's screens load when first shown.
const shown = (heading: string) => () => screen.findByRole('heading', { name: heading }, { timeout: 20_000 });
const pastDay = {
  date: '2026-03-14',
  endedAt: '2026-03-14T21:00:00.000Z',
  meals: chickenAtLunchDay,
  targets: { protein: 120, carbs: 200, fats: 70, calories: 2000 },
};
const history = { history: { '2026-03': [pastDay] } };
const breadInSlices = { id: `${bread.id}-1700000000500`, ...breadTwoSlices };
const breadDay = chickenAtLunchDay.map((meal, index) => (index === 0 ? { ...meal, foods: [breadInSlices] } : meal));

const states: [string, string, StoredData, (user: User) => Promise<unknown>][] = [
  ['the home screen with an empty day', '/', {}, async () => {}],
  ['the home screen with an entry', '/', { ...foods, meals: chickenAtLunchDay }, async () => {}],
  ['the add-food dialog as it opens', '/', foods, openAddFood],
  ['the add-food dialog listing results', '/', foods, async (user) => (await openAddFood(user), search(user, 'i'))],
  ['the add-food dialog finding nothing', '/', foods, async (user) => (await openAddFood(user), search(user, 'xyz'))],
  [
    'the add-food dialog listing reference foods, with the keyboard on one',
    '/',
    foods,
    async (user) => {
      await openAddFood(user);
      await search(user, 'egg');
      await screen.findByRole('listbox', { name: 'Reference foods' }, { timeout: 20_000 });
      await user.keyboard('{ArrowDown}{ArrowDown}');
    },
  ],
  [
    'the add-food dialog with a reference food chosen and copied into my foods',
    '/',
    foods,
    async (user) => {
      await openAddFood(user);
      await search(user, 'egg');
      const reference = await screen.findByRole('listbox', { name: 'Reference foods' }, { timeout: 20_000 });
      await user.click(reference.querySelector('li')!);
      const unit = screen.getByRole('combobox', { name: 'Quantity in' }) as HTMLSelectElement;
      await user.selectOptions(unit, unit.options[1]!);
      await click(user, 'Add to my foods');
    },
  ],
  [
    'the add-food dialog with the keyboard on a recent food',
    '/',
    { ...foods, meals: chickenAtLunchDay },
    async (user) => (await openAddFood(user), user.click(screen.getByLabelText('Search Food:')), user.keyboard('{ArrowDown}')),
  ],
  [
    'the add-food dialog with a food chosen',
    '/',
    foods,
    async (user) => {
      await openAddFood(user);
      await search(user, 'chi');
      await user.click(screen.getByText('Chicken Breast', { selector: 'li' }));
      await user.type(screen.getByLabelText('Quantity (g):'), '150');
    },
  ],
  [
    'the add-food dialog counting a food with portions, with the quantity still empty',
    '/',
    { foods: [bread] },
    async (user) => {
      await openAddFood(user);
      await search(user, 'bre');
      await user.click(screen.getByText('Bread', { selector: 'li' }));
      await user.selectOptions(screen.getByRole('combobox', { name: 'Quantity in' }), 'slice (28 g)');
    },
  ],
  ['the home screen with an entry logged in a portion', '/', { foods: [bread], meals: breadDay }, async () => {}],
  ['the dialog that changes an entry\'s amount', '/', { foods: [bread], meals: breadDay }, (user) => click(user, 'Edit amount: Bread')],
  [
    'the dialog that changes an entry\'s amount, waiting for one above 0',
    '/',
    { foods: [bread], meals: breadDay },
    async (user) => (await click(user, 'Edit amount: Bread'), user.clear(screen.getByLabelText('Quantity (slice):'))),
  ],
  ['the add-food dialog offering recent foods', '/', { ...foods, meals: chickenAtLunchDay }, openAddFood],
  ['the quick add dialog as it opens', '/', {}, (user) => click(user, 'Quick Add to Lunch')],
  [
    'the quick add dialog filled in',
    '/',
    {},
    async (user) => {
      await click(user, 'Quick Add to Lunch');
      await user.type(screen.getByLabelText('Name'), 'Burrito');
      await user.type(screen.getByLabelText('Protein (g)'), '20');
    },
  ],
  ['the reset confirmation', '/', { meals: chickenAtLunchDay }, (user) => click(user, 'Reset Day')],
  ['the food database, empty', '/database', {}, async () => {}],
  ['the food database with foods', '/database', foods, async () => {}],
  ['the food editor adding a food', '/database', foods, (user) => click(user, 'Add New Food')],
  ['the food editor editing a food', '/database', foods, (user) => click(user, 'Edit Rice')],
  [
    'the food editor with portions and the faults of a refused save',
    '/database',
    { foods: [bread] },
    async (user) => {
      await click(user, 'Edit Bread');
      await user.clear(screen.getByLabelText('Macro Per:'));
      await click(user, 'Add portion');
      await click(user, 'Save Changes');
    },
  ],
  ['the delete confirmation', '/database', foods, (user) => click(user, 'Delete Rice')],
  ['the goals screen', '/goals', {}, async () => {}],
  ['the goals screen in edit mode', '/goals', {}, (user) => click(user, 'Edit Goals')],
  ['the history screen with no past days', '/history', {}, shown('Past days')],
  [
    'the history screen with a past day and the figures shown as a table',
    '/history',
    history,
    async (user) => {
      await screen.findByRole('link', { name: /^Sat 14 Mar/ }, { timeout: 20_000 });
      await user.click(screen.getByText('The figures as a table'));
      await screen.findByRole('table', { name: 'Calories per day, last 7 days' });
    },
  ],
  ['a past day', '/history/2026-03-14', history, shown('Saturday 14 March 2026')],
  [
    'a past day after logging a meal again',
    '/history/2026-03-14',
    history,
    async (user) => (await shown('Saturday 14 March 2026')(), click(user, 'Log again: Lunch')),
  ],
  [
    'the confirmation that removes an entry of a past day',
    '/history/2026-03-14',
    history,
    async (user) => (await shown('Saturday 14 March 2026')(), user.click(screen.getByRole('button', { name: /^Remove .* from this day$/ }))),
  ],
  [
    'the confirmation that deletes a past day',
    '/history/2026-03-14',
    history,
    async (user) => (await shown('Saturday 14 March 2026')(), click(user, 'Delete Day')),
  ],
  ['a path of a day that history does not keep', '/history/2026-03-13', history, () => screen.findByText(/History keeps no day/, {}, { timeout: 20_000 })],
];

async function blockingFindingsOnPage(container: HTMLElement) {
  const results = await axe.run(container, {
    resultTypes: ['violations'],
    rules: Object.fromEntries(RULES_JSDOM_CANNOT_JUDGE.map((rule) => [rule, { enabled: false }])),
  });
  return blockingFindings(findingsOf(results.violations));
}

afterEach(() => {
  window.history.replaceState(null, '', '/');
});

describe('axe-core finds nothing serious or critical', () => {
  it.each(states)('on %s', async (_state, path, data, arrange) => {
    window.history.replaceState(null, '', path);
    const { container } = await renderWithAppState(<AppShell />, data);
    await arrange(userEvent.setup());
    expect(await blockingFindingsOnPage(container)).toEqual([]);
  });

  it('on the loading overlay', async () => {
    const { container } = render(
      <WithAppContext value={fakeAppContext({ isLoading: true })}>
        <AppShell />
      </WithAppContext>,
    );
    expect(container.querySelector('.loading-overlay')).not.toBeNull();
    expect(await blockingFindingsOnPage(container)).toEqual([]);
  });
});
