import { render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { RowHeights } from './rowWindow';
import { useRowWindow } from './useRowWindow';

const ROW_HEIGHT = 50;
const items = Array.from({ length: 400 }, (_, position) => ({ position }));

function List({ heights }: { heights: RowHeights<{ position: number }> }) {
  const rows = useRowWindow(items, { view: { kind: 'page' }, overscan: 1, heights });
  return (
    <div ref={rows.viewRef}>
      {rows.pieces.map((piece) =>
        piece.kind === 'space' ? (
          <div key={`space ${piece.before}`} />
        ) : (
          <div key={piece.position} data-position={piece.position} ref={rows.rowRef(piece.position)} />
        ),
      )}
    </div>
  );
}

// jsdom lays nothing out: the page is scrolled `scrolled` pixels into the list, and each row
// measures ROW_HEIGHT but for those given.
function layOut(scrolled: number, measured: Record<number, number>) {
  vi.spyOn(HTMLDivElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLDivElement) {
    const position = this.dataset.position;
    if (position === undefined) return { top: -scrolled, height: 0 } as DOMRect;
    return { top: 0, height: measured[Number(position)] ?? ROW_HEIGHT } as DOMRect;
  });
  Object.defineProperty(window, 'innerHeight', { configurable: true, value: 600 });
  return vi.spyOn(window, 'scrollBy').mockImplementation(() => undefined);
}

describe('useRowWindow', () => {
  afterEach(() => {
    vi.restoreAllMocks();
  });

  // 1000 px into the list the view shows rows 20 to 31, and creates 19 and 32 beside them.
  it.each([
    // Moving the view would stop a scroll under way (the End key's, say) short of where it goes.
    ['a row below the view', { 32: 49 }, []],
    ['a row above the view', { 19: 62 }, [[0, 12]]],
  ])('keeps what the view shows in place when %s turns out to have another height', (_case, measured, scrolls) => {
    const scrollBy = layOut(1000, measured);
    render(<List heights={new RowHeights(ROW_HEIGHT)} />);
    expect(scrollBy.mock.calls).toEqual(scrolls);
  });
});
