import { render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ColumnWidths, useSteadyColumns } from './useSteadyColumns';

function Table({ active, kept }: { active: boolean; kept: ColumnWidths }) {
  const table = useRef<HTMLTableElement>(null);
  useSteadyColumns(table, active, kept);
  return (
    <table ref={table}>
      <thead>
        <tr>
          <th>Name</th>
          <th>Unit</th>
        </tr>
      </thead>
    </table>
  );
}

// jsdom lays nothing out: the header cells are given the widths a layout would have found.
function layOutHeaderCellsAs(widths: number[]) {
  const read = vi.fn(function (this: HTMLElement) {
    const column = [...(this.parentElement?.children ?? [])].indexOf(this);
    return { width: widths[column] ?? 0 } as DOMRect;
  });
  vi.spyOn(HTMLTableCellElement.prototype, 'getBoundingClientRect').mockImplementation(read);
  return read;
}

const columnStyles = (container: HTMLElement) => ({
  table: container.querySelector('table')!.style.tableLayout,
  widths: [...container.querySelectorAll('th')].map((cell) => cell.style.width),
});

describe('useSteadyColumns', () => {
  afterEach(() => {
    vi.restoreAllMocks();
  });

  it('fixes the widths the columns are laid out with, and leaves a short table as it is', () => {
    layOutHeaderCellsAs([120, 80]);
    const kept = new ColumnWidths();
    const { container, rerender } = render(<Table active={false} kept={kept} />);
    expect(container.querySelector('[style]')).toBeNull();

    rerender(<Table active={true} kept={kept} />);
    expect(columnStyles(container)).toEqual({ table: 'fixed', widths: ['120px', '80px'] });

    rerender(<Table active={false} kept={kept} />);
    expect(container.querySelector('[style]')).toBeNull();
  });

  it('sets the kept widths on a table shown again at the same window width, without reading its layout', () => {
    const kept = new ColumnWidths();
    layOutHeaderCellsAs([120, 80]);
    render(<Table active={true} kept={kept} />).unmount();

    const read = layOutHeaderCellsAs([300, 300]);
    const { container } = render(<Table active={true} kept={kept} />);
    expect(columnStyles(container)).toEqual({ table: 'fixed', widths: ['120px', '80px'] });
    expect(read).not.toHaveBeenCalled();
  });

  it('takes the widths afresh in a window of another width', () => {
    const kept = new ColumnWidths();
    layOutHeaderCellsAs([120, 80]);
    render(<Table active={true} kept={kept} />).unmount();

    vi.spyOn(window, 'innerWidth', 'get').mockReturnValue(window.innerWidth + 200);
    layOutHeaderCellsAs([200, 100]);
    const { container } = render(<Table active={true} kept={kept} />);
    expect(columnStyles(container)).toEqual({ table: 'fixed', widths: ['200px', '100px'] });
  });
});
