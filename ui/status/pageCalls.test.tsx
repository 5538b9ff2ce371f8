import { act, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { StatusArea } from './StatusArea';
import { pageCalls } from './pageCalls';
import { showStatus } from './statusLine';

/** Calls the page as the host does, with React's updates applied; answers the call's answer. */
function hostCalls(call: () => boolean): boolean {
  let answer = false;
  act(() => {
    answer = call();
  });
  return answer;
}

function offerUndo() {
  const run = vi.fn();
  act(() => void showStatus({ text: 'Removed Oats', action: { text: 'Undo', run } }));
  return run;
}

describe('what the host asks of the page', () => {
  it('Edit ▸ Undo takes the offer to undo a removal once', () => {
    render(<StatusArea />);
    const run = offerUndo();
    expect(hostCalls(() => pageCalls.undo())).toBe(true);
    expect(run).toHaveBeenCalledTimes(1);
    expect(pageCalls.undo()).toBe(false);
  });

  it.each([
    ['a text field has the focus', '<input type="text">', false],
    ['a number field has the focus', '<input type="number">', false],
    ['a text area has the focus', '<textarea></textarea>', false],
    ['a button has the focus', '<button>Add food</button>', true],
    ['a checkbox has the focus', '<input type="checkbox">', true],
  ])('Edit ▸ Undo when %s: taken %s', (_case, html, taken) => {
    render(<StatusArea />);
    const holder = document.createElement('div');
    holder.innerHTML = html;
    document.body.append(holder);
    (holder.firstElementChild as HTMLElement).focus();
    const run = offerUndo();
    expect(hostCalls(() => pageCalls.undo())).toBe(taken);
    expect(run).toHaveBeenCalledTimes(taken ? 1 : 0);
    holder.remove();
  });

  it('Edit ▸ Undo leaves a line without an offer, and an offer behind a dialog, alone', () => {
    const { container } = render(<StatusArea />);
    act(() => void showStatus({ text: 'Stew logged again in today’s Dinner.' }));
    expect(pageCalls.undo()).toBe(false);
    const run = offerUndo();
    container.setAttribute('aria-hidden', 'true');
    expect(pageCalls.undo()).toBe(false);
    expect(run).not.toHaveBeenCalled();
  });

  it('shows a line of the host in the status area, and refuses anything but a text', () => {
    render(<StatusArea />);
    expect(hostCalls(() => pageCalls.tell('Exported 3 days to /home/a/days.csv'))).toBe(true);
    expect(screen.getByRole('status')).toHaveTextContent('Exported 3 days to /home/a/days.csv');
    expect(pageCalls.tell(42)).toBe(false);
    expect(pageCalls.tell('')).toBe(false);
  });
});
