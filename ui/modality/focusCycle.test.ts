import { beforeEach, describe, expect, it } from 'vitest';
import { cycledFocusTarget, tabStops } from './focusCycle';

let dialog: HTMLElement;

beforeEach(() => {
  document.body.innerHTML = `
    <div id="dialog" tabindex="-1">
      <button id="close">×</button>
      <input id="field">
      <ul><li id="item">pointer only</li></ul>
      <a id="bare">no href</a>
      <div id="scripted" tabindex="-1"></div>
      <input id="concealed" type="hidden">
      <div hidden><button id="hidden-button"></button></div>
      <select id="unit"><option>g</option></select>
      <button id="cancel" type="button">Cancel</button>
      <button id="submit" disabled>Add</button>
    </div>`;
  dialog = document.getElementById('dialog')!;
});

const byId = (id: string | null) => (id === null ? null : document.getElementById(id));

describe('tabStops', () => {
  it('lists what Tab reaches, leaving out the disabled, the hidden and what takes focus from script only', () => {
    expect(tabStops(dialog).map((element) => element.id)).toEqual(['close', 'field', 'unit', 'cancel']);
  });
});

describe('cycledFocusTarget', () => {
  it.each([
    ['Tab from the dialog itself enters at the first stop', 'dialog', false, 'close'],
    ['Shift-Tab from the dialog itself enters at the last stop', 'dialog', true, 'cancel'],
    ['Tab from nothing enters at the first stop', null, false, 'close'],
    ['Tab from the last stop wraps to the first', 'cancel', false, 'close'],
    ['Shift-Tab from the first stop wraps to the last', 'close', true, 'cancel'],
    ['Tab between two stops is left to the web view', 'field', false, null],
    ['Shift-Tab between two stops is left to the web view', 'unit', true, null],
  ])('%s', (_case, activeId, backwards, expectedId) => {
    expect(cycledFocusTarget(dialog, byId(activeId), backwards)).toBe(byId(expectedId));
  });

  it('keeps focus on a dialog with nothing to stop at', () => {
    const empty = document.createElement('div');
    expect(cycledFocusTarget(empty, empty, false)).toBe(empty);
  });
});
