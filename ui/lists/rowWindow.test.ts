import { describe, expect, it } from 'vitest';
import { RowHeights, anchorAt, createdPositions, rowOffsets, rowPieces, rowsInView, scrollTopFor } from './rowWindow';

const offsetsOf = (heights: number[]) => rowOffsets(heights.length, (position) => heights[position]);
const tenRows = offsetsOf(Array(10).fill(50));

describe('rowsInView', () => {
  // A 120 px view over rows 50 px high, with one row more on either side.
  it.each([
    ['at the top', tenRows, 0, { first: 0, end: 4 }],
    ['scrolled into the middle', tenRows, 200, { first: 3, end: 8 }],
    ['scrolled to the end', tenRows, 380, { first: 6, end: 10 }],
    ['kept from a longer list, past the end', tenRows, 10_000, { first: 6, end: 10 }],
    ['with a row taller than the view', offsetsOf([50, 400, 50, 50]), 100, { first: 0, end: 3 }],
    ['with fewer rows than the view holds', offsetsOf([50]), 0, { first: 0, end: 1 }],
    ['with no rows', offsetsOf([]), 0, { first: 0, end: 0 }],
  ])('%s', (_case, offsets, scrollTop, range) => {
    expect(rowsInView(offsets, scrollTop, 120, 1)).toEqual(range);
  });
});

describe('createdPositions', () => {
  // Rows 4 to 6 in view of a list of ten.
  it.each([
    ['no row kept', null, [4, 5, 6]],
    ['a kept row in view', 5, [4, 5, 6]],
    ['a kept row above the view', 1, [1, 4, 5, 6]],
    ['a kept row below the view', 8, [4, 5, 6, 8]],
    ['a kept row past the end, whose place the last row took', 12, [4, 5, 6, 9]],
  ])('%s', (_case, kept, positions) => {
    expect(createdPositions({ first: 4, end: 7 }, kept, 10)).toEqual(positions);
  });

  it('keeps a row past the end of a shorter list that the range already holds once', () => {
    expect(createdPositions({ first: 7, end: 10 }, 10, 10)).toEqual([7, 8, 9]);
  });
});

describe('rowPieces', () => {
  it('stands space of the left-out rows\' height in for them, before, between and after', () => {
    expect(rowPieces([1, 4, 5], tenRows)).toEqual([
      { kind: 'space', height: 50, before: 1 },
      { kind: 'row', position: 1 },
      { kind: 'space', height: 100, before: 4 },
      { kind: 'row', position: 4 },
      { kind: 'row', position: 5 },
      { kind: 'space', height: 200, before: 10 },
    ]);
  });

  it('leaves no space where the created rows reach the list\'s ends', () => {
    expect(rowPieces([0, 1], offsetsOf([50, 50]))).toEqual([
      { kind: 'row', position: 0 },
      { kind: 'row', position: 1 },
    ]);
  });
});

describe('an anchor', () => {
  it('keeps what the view shows in place when a row above it changes height', () => {
    const anchor = anchorAt(offsetsOf([50, 50, 50, 50]), 120);
    expect(anchor).toEqual({ row: 2, within: 20 });
    expect(scrollTopFor(offsetsOf([80, 50, 50, 50]), anchor)).toBe(150);
    expect(scrollTopFor(offsetsOf([50, 50, 90, 50]), anchor)).toBe(120);
  });
});

describe('RowHeights', () => {
  const [a, b, c, d] = [{}, {}, {}, {}];

  it('counts unmeasured rows at the guess, then at the height most measured rows have', () => {
    const heights = new RowHeights<object>(52);
    expect(heights.of(a)).toBe(52);
    heights.record(a, 51.5);
    heights.record(b, 77);
    heights.record(c, 51.5);
    expect([heights.of(a), heights.of(b), heights.of(d)]).toEqual([51.5, 77, 51.5]);
  });

  it('tells whether a measure changes the offsets', () => {
    const heights = new RowHeights<object>(52);
    expect(heights.record(a, 52)).toBe(false);
    expect(heights.record(a, 52)).toBe(false);
    expect(heights.record(b, 77)).toBe(true);
    expect(heights.record(c, 52)).toBe(false);
    expect(heights.record(a, 60)).toBe(true);
  });

  it('takes heights that differ by a fraction of a pixel for one height', () => {
    const heights = new RowHeights<object>(49);
    expect(heights.record(a, 81.59375)).toBe(true);
    expect(heights.record(b, 81.625)).toBe(false);
    expect(heights.record(a, 81.5625)).toBe(false);
    expect([heights.of(a), heights.of(b), heights.of(c)]).toEqual([81.59375, 81.59375, 81.59375]);
    expect(heights.record(b, 82.25)).toBe(true);
  });
});
