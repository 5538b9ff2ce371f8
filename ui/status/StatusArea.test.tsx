import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { navigateTo } from '../shell/navigation';
import { StatusArea } from './StatusArea';
import { LINE_SECONDS, UNDO_SECONDS, runStatusAction, showStatus } from './statusLine';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const region = () => screen.getByRole('status');

describe('the status area', () => {
  it('is a live region even while empty, so that the first line is heard', () => {
    render(<StatusArea />);
    expect(region()).toBeEmptyDOMElement();
    act(() => void showStatus({ text: 'Stew logged again in today’s Dinner.' }));
    expect(region()).toHaveTextContent('Stew logged again in today’s Dinner.');
  });

  it.each([
    ['a line', {}, LINE_SECONDS],
    ['an offer to undo', { action: { text: 'Undo', run: () => {} } }, UNDO_SECONDS],
  ])('shows %s for its time, then takes it away', (_kind, extra, seconds) => {
    render(<StatusArea />);
    act(() => void showStatus({ text: 'Removed Oats', ...extra }));
    act(() => vi.advanceTimersByTime(seconds * 1000 - 1));
    expect(region()).toHaveTextContent('Removed Oats');
    act(() => vi.advanceTimersByTime(1));
    expect(region()).toBeEmptyDOMElement();
  });

  it('a new line takes the place of the one shown, with its own time', () => {
    render(<StatusArea />);
    act(() => void showStatus({ text: 'first' }));
    act(() => vi.advanceTimersByTime(4000));
    act(() => void showStatus({ text: 'second' }));
    act(() => vi.advanceTimersByTime(4000));
    expect(region()).toHaveTextContent(/^second$/);
    act(() => vi.advanceTimersByTime(1000));
    expect(region()).toBeEmptyDOMElement();
  });

  it('stays while the pointer is on it or the focus in it, and starts its time anew when they leave', () => {
    const run = vi.fn();
    render(<StatusArea />);
    act(() => void showStatus({ text: 'Removed Oats', action: { text: 'Undo', run } }));
    fireEvent.pointerEnter(region());
    act(() => vi.advanceTimersByTime(60_000));
    fireEvent.pointerLeave(region());
    act(() => screen.getByRole('button', { name: 'Undo' }).focus());
    act(() => vi.advanceTimersByTime(60_000));
    expect(region()).toHaveTextContent('Removed Oats');
    act(() => screen.getByRole('button', { name: 'Undo' }).blur());
    act(() => vi.advanceTimersByTime(UNDO_SECONDS * 1000));
    expect(region()).toBeEmptyDOMElement();
    expect(run).not.toHaveBeenCalled();
  });

  it('a line goes when another screen is shown, an offer to undo stays', () => {
    window.history.replaceState(null, '', '/');
    render(<StatusArea />);
    act(() => void showStatus({ text: 'The day was saved to History as Sat 14 Mar.', link: { text: 'Show it', path: '/history/2026-03-14' } }));
    fireEvent.click(screen.getByRole('link', { name: 'Show it' }));
    expect(window.location.pathname).toBe('/history/2026-03-14');
    expect(region()).toBeEmptyDOMElement();
    act(() => void showStatus({ text: 'Removed Oats', action: { text: 'Undo', run: () => {} } }));
    act(() => navigateTo('/'));
    expect(region()).toHaveTextContent('Removed Oats');
  });

  it('runs the offer once, by its button or from the menu, and the offer is gone after', () => {
    const run = vi.fn();
    render(<StatusArea />);
    act(() => void showStatus({ text: 'Removed Oats', action: { text: 'Undo', run } }));
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    expect(run).toHaveBeenCalledTimes(1);
    expect(region()).toBeEmptyDOMElement();
    expect(runStatusAction()).toBe(false);
    act(() => void showStatus({ text: 'Removed Tea', action: { text: 'Undo', run } }));
    act(() => void expect(runStatusAction()).toBe(true));
    expect(run).toHaveBeenCalledTimes(2);
    // A line without an offer is nothing to undo.
    act(() => void showStatus({ text: 'Put back Tea.' }));
    expect(runStatusAction()).toBe(false);
  });
});
